// Reads the font catalogue manifest (renderer/store/fonts/manifest.tsv).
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

struct ManifestResult {
  std::vector<ManifestFont> fonts;
  std::string error;  // empty when the manifest was read
};

ManifestResult parseManifest(std::string_view text);
ManifestResult readManifest(const std::string& path);

// The loader name of a store key: "fonts" and each further run of letters and
// digits with its first character made upper case ("fonts/3-d.flf": fonts3DFlf).
std::string loaderName(std::string_view key);

}  // namespace banner::tools
