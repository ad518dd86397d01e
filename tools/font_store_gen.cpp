// Build-time generator of the font store: compresses each catalogue font into
// one gzip member and emits the C++ table of byte sequences and loaders.
//
//   font_store_gen <manifest.tsv> <folder of normalised fonts> <output.cpp> [<members folder>]
//
// With a members folder, each member is also written there as <font>.gz (a fuzzing seed).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "banner/font.h"
#include "font_manifest.h"
#include "generator_support.h"
#include "line_reader.h"

namespace {

using banner::tools::emitBytes;
using banner::tools::gzipMember;
using banner::tools::kCompressionLevel;
using banner::tools::ManifestFont;
using banner::tools::readFile;
using banner::tools::roundTrips;
using banner::tools::writeSource;

// The catalogue's own rules, stricter than the reader's: every stored font is
// at most 25 rows high and has the 95 printable characters and the 7 German
// ones after the built-in space.
constexpr std::int64_t kMaxHeight = 25;
constexpr std::size_t kMinEntries = 103;
constexpr std::size_t kPrintableEntries = 94;  // "!" to "~", after the built-in space

// What every stored font must meet for layout to be safe; empty when it does.
std::string checkFont(const ManifestFont& entry, const std::string& text) {
  if (!text.starts_with("flf2")) return "the first line is not a header beginning with \"flf2\"";
  if (text.find('\r') != std::string::npos) return "a carriage return remains after normalising";
  std::size_t lineStart = 0;
  while (lineStart < text.size()) {
    std::size_t feed = text.find('\n', lineStart);
    if (feed == std::string::npos) feed = text.size();
    if (feed - lineStart >= banner::LineReader::kBufferLimit) {
      return "a line of " + std::to_string(feed - lineStart) + " bytes exceeds the line limit";
    }
    lineStart = feed + 1;
  }
  const banner::Result<banner::font> parsed = banner::parseFont(entry.name, text);
  if (!parsed) return parsed.error().message;
  const banner::font& font = parsed.value();
  if (font.height < 1 || font.height > kMaxHeight) {
    return "height " + std::to_string(font.height) + " is outside 1 to " +
           std::to_string(kMaxHeight);
  }
  if (font.baseline < 1 || font.baseline > font.height) {
    return "baseline " + std::to_string(font.baseline) + " is outside 1 to the height";
  }
  if (font.letters.size() < kMinEntries) {
    return "the glyph table has " + std::to_string(font.letters.size()) + " entries, fewer than " +
           std::to_string(kMinEntries);
  }
  for (std::size_t index = 1; index <= kPrintableEntries; ++index) {
    const std::size_t rows = font.letters[index].size();
    if (rows != static_cast<std::size_t>(font.height)) {
      return "glyph table entry " + std::to_string(index) + " (code " + std::to_string(index + 32) +
             ") has " + std::to_string(rows) + " rows, not " + std::to_string(font.height);
    }
  }
  return {};
}

int fail(const std::string& message) {
  std::fprintf(stderr, "font_store_gen: %s\n", message.c_str());
  return 1;
}

// One catalogue font, read and checked, and its gzip member.
struct StoredFont {
  const ManifestFont* entry;
  std::size_t textBytes;
  std::vector<unsigned char> member;
};

// Reads and checks every font of the manifest and compresses it; a refusal
// names the font and the property.
std::string readAndCompress(const std::vector<ManifestFont>& fonts,
                            const std::filesystem::path& fontDir, std::vector<StoredFont>& out) {
  // Freed on every way out, the refusals included.
  const banner::tools::Compressor compressor = banner::tools::newCompressor();
  for (const ManifestFont& entry : fonts) {
    std::string text;
    const std::filesystem::path path = fontDir / (entry.name + ".flf");
    if (!readFile(path, text)) return "font " + entry.name + ": cannot read " + path.string();
    if (const std::string problem = checkFont(entry, text); !problem.empty()) {
      return "font " + entry.name + " is refused: " + problem;
    }
    std::vector<unsigned char> member = gzipMember(compressor.get(), text);
    if (!roundTrips(member, text)) return "font " + entry.name + ": compression round trip failed";
    out.push_back({&entry, text.size(), std::move(member)});
  }
  return {};
}

// Each member as <font>.gz in `folder`, for the fuzz targets' seeds.
std::string writeSeeds(const std::vector<StoredFont>& fonts, const std::filesystem::path& folder) {
  for (const StoredFont& font : fonts) {
    const std::filesystem::path path = folder / (font.entry->name + ".gz");
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(font.member.data()),
               static_cast<std::streamsize>(font.member.size()));
    if (!file) return "cannot write " + path.string();
  }
  return {};
}

// The store's C++ source: one constant array per member, a loader each, and the sorted table.
std::string storeSource(const std::vector<StoredFont>& fonts) {
  std::ostringstream images;
  std::ostringstream loaders;
  std::ostringstream table;
  std::size_t textBytes = 0;
  std::size_t storeBytes = 0;
  for (const StoredFont& font : fonts) {
    const ManifestFont& entry = *font.entry;
    textBytes += font.textBytes;
    storeBytes += font.member.size();
    const std::string loader = banner::tools::loaderName(entry.key());
    images << "// " << entry.key() << ": " << font.textBytes << " bytes of text\n"
           << banner::tools::kBulkDataSection << "constexpr unsigned char _" << loader << "[] = {";
    emitBytes(images, font.member);
    images << "\n};\n\n";
    loaders << "Result<asset> " << loader << "() { return loadImage(_" << loader << ", \""
            << entry.key() << "\"); }\n";
    table << "    {\"" << entry.key() << "\", \"" << entry.name << "\", _" << loader << ", &"
          << loader << "},\n";
  }
  std::ostringstream source;
  source
      << "// The built-in font store, generated by font_store_gen from the font manifest.\n"
      << "// " << fonts.size() << " fonts: " << textBytes << " bytes of text held in " << storeBytes
      << " compressed bytes.\n"
      << "#include <algorithm>\n\n#include \"store_entries.h\"\n\n"
      << "namespace banner {\nnamespace {\n\n"
      << "Result<asset> loadImage(std::span<const unsigned char> image, std::string_view key) {\n"
      << "  Result<std::string> bytes = bindataRead(image, key);\n"
      << "  if (!bytes) return std::move(bytes).error();\n"
      << "  return asset{std::move(bytes).value()};\n}\n\n"
      << images.str() << loaders.str() << "\n"
      << "constexpr StoreEntry _bindata[] = {\n"
      << table.str() << "};\n\n"
      << "static_assert(std::ranges::is_sorted(_bindata, {}, &StoreEntry::key));\n\n"
      << "}  // namespace\n\n"
      << "std::span<const StoreEntry> storeEntries() noexcept { return _bindata; }\n\n"
      << "}  // namespace banner\n";
  return source.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    return fail(
        "usage: font_store_gen <manifest.tsv> <font folder> <output.cpp> [<members folder>]");
  }
  const banner::tools::ManifestResult manifest = banner::tools::readManifest(argv[1]);
  if (!manifest.error.empty()) return fail(manifest.error);
  std::vector<StoredFont> fonts;
  if (std::string problem = readAndCompress(manifest.fonts, argv[2], fonts); !problem.empty()) {
    return fail(problem);
  }
  if (argc == 5) {
    if (std::string problem = writeSeeds(fonts, argv[4]); !problem.empty()) return fail(problem);
  }
  if (std::string problem = writeSource(storeSource(fonts), argv[3]); !problem.empty()) {
    return fail(problem);
  }
  std::size_t textBytes = 0;
  std::size_t storeBytes = 0;
  for (const StoredFont& font : fonts) {
    textBytes += font.textBytes;
    storeBytes += font.member.size();
  }
  std::printf("font_store_gen: %zu fonts, %zu bytes of text in %zu compressed bytes\n",
              fonts.size(), textBytes, storeBytes);
  return 0;
}
