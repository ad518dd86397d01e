// Reads the store's font manifest (renderer/store/fonts/manifest.tsv) and the font library's
// catalogue (renderer/font_library/fonts/catalogue.tsv).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace banner::tools {

// One "font" line: where the file comes from and what its header holds.
struct ManifestFont {
  std::string name;
  std::string source;
  std::string file;
  std::string sha256;
  unsigned char hardblank = 0;
  std::int64_t height = 0;
  std::int64_t baseline = 0;
  std::optional<bool> reverse;  // empty when the header has no direction field
  int headerFields = 0;
  int commentLines = 0;
  std::size_t bytes = 0;
  std::size_t entries = 0;

  std::string key() const { return "fonts/" + name + ".flf"; }
};

// One "source" line: a package the fonts come from.
struct ManifestSource {
  std::string id;
  std::string kind;  // "debian" or "npm"
  std::string package;
  std::string version;
};

struct ManifestResult {
  std::vector<ManifestFont> fonts;
  std::vector<ManifestSource> sources;
  std::string error;  // empty when the manifest was read
};

ManifestResult parseManifest(std::string_view text);
ManifestResult readManifest(const std::string& path);

// One "font" line of the font library's catalogue: a file of a package, its name (the file's
// name without its ending) and what the engine's reader finds in it.
struct CatalogueFont {
  std::string name;
  std::string source;
  std::string file;
  std::string sha256;
  std::string format;  // "flf2" or "tlf2"
  std::int64_t height = 0;
  std::int64_t baseline = 0;
  int commentLines = 0;
  std::size_t bytes = 0;
  std::size_t glyphs = 0;
};

struct CatalogueResult {
  std::vector<CatalogueFont> fonts;  // in byte order of their names, each name once
  std::vector<ManifestSource> sources;
  std::string error;  // empty when the catalogue was read
};

CatalogueResult parseCatalogue(std::string_view text);
CatalogueResult readCatalogue(const std::string& path);

// The loader name of a store key: "fonts" and each further run of letters and
// digits with its first character made upper case ("fonts/3-d.flf": fonts3DFlf).
std::string loaderName(std::string_view key);

}  // namespace banner::tools
