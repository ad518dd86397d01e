// Build-time generator of the font library's tables: every name of a built-in font (the
// store's and the catalogue's), where each comes from, and the texts the store does not hold,
// each compressed into one gzip member.
//
//   font_library_gen <store manifest.tsv> <catalogue.tsv | -> <library folder> <output.cpp>
//                    [<store font> <its text>]
//
// The library folder holds the catalogue's normalised files as <source>/<file>. A catalogue
// text that is a store font (the same SHA-256) is a reference to the store's font; "-" for the
// catalogue gives tables of the store's names alone. The store font named last (the default
// font) is held here as plain text as well, from its normalised file, with the tables the engine's
// reader reads from it (glyphs, row spans, the index below 256; its cells are the text's glyph
// lines): a start that uses it then inflates and reads nothing, and copies none of them.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "banner/figfont.h"
#include "banner/limits.h"
#include "figfont_access.h"
#include "font_manifest.h"
#include "generator_support.h"
#include "library_entries.h"

namespace {

using banner::tools::CatalogueFont;
using banner::tools::ManifestSource;
using banner::tools::writeSource;

// One name and where it comes from; `sha256` says which text it names.
struct Name {
  std::string name;
  std::string file;
  std::size_t origin = 0;
  std::string sha256;
  std::size_t text = 0;
};

// One distinct text: the store's font `storeName` (the name at `storeNameIndex`), or the member
// made from `path`.
struct Text {
  std::string sha256;
  std::string storeName;
  std::size_t storeNameIndex = 0;
  std::filesystem::path path;
  std::size_t textBytes = 0;
  std::vector<unsigned char> member;
  std::vector<std::size_t> names;
};

struct Origin {
  std::string kind;
  std::string package;
  std::string version;
  bool operator==(const Origin&) const = default;
};

// Everything the tables hold.
struct Library {
  std::vector<Origin> origins;
  std::vector<Name> names;  // in byte order
  std::vector<Text> texts;  // in order of their first names
  // The text also held plain, which of `texts` it is (kNoPlainText for none), and the font the
  // engine's reader reads from it.
  std::string plainText;
  std::size_t plainTextIndex = banner::library::kNoPlainText;
  std::optional<banner::FigFont> plainFont;
  // Where the font's comments are in the text (offset and size), and its glyph lines, its cells.
  std::vector<std::pair<std::size_t, std::size_t>> plainComments;
  std::size_t plainCellsAt = 0;
};

bool readFile(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  out = content.str();
  return true;
}

// What every library text must meet; empty when it does. The engine's reader is safe on any
// text, so this only keeps out what the pipeline should never have let through.
std::string checkText(const std::string& name, const std::string& text) {
  if (!text.starts_with("flf2") && !text.starts_with("tlf2")) {
    return "the first line is not a header beginning with \"flf2\" or \"tlf2\"";
  }
  if (text.find('\r') != std::string::npos) return "a carriage return remains after normalising";
  if (text.size() > banner::kDefaultMaxTextBytes) {
    return std::to_string(text.size()) + " bytes of text exceed the reader's limit";
  }
  const banner::Result<banner::FigFont> font = banner::readFigFont(name, text);
  if (!font) return font.error().message;
  if (font->glyphs().empty()) return "it has no glyph";
  return {};
}

std::size_t originIndex(std::vector<Origin>& origins, const Origin& origin) {
  const auto found = std::find(origins.begin(), origins.end(), origin);
  if (found != origins.end()) return static_cast<std::size_t>(found - origins.begin());
  origins.push_back(origin);
  return origins.size() - 1;
}

// The origin of a source id among `sources`; empty kind when the id is unknown.
Origin originOf(const std::vector<ManifestSource>& sources, const std::string& id) {
  if (id == "own") return {"own", "", ""};
  for (const ManifestSource& source : sources) {
    if (source.id == id) return {source.kind, source.package, source.version};
  }
  return {};
}

// The names of the store and of the catalogue, each once; a name given twice must name one text.
std::string collectNames(const banner::tools::ManifestResult& store,
                         const banner::tools::CatalogueResult& catalogue, Library& library) {
  std::map<std::string, Name> byName;
  for (const banner::tools::ManifestFont& font : store.fonts) {
    const Origin origin = originOf(store.sources, font.source);
    if (origin.kind.empty())
      return "font " + font.name + " names the unknown source " + font.source;
    byName[font.name] = {font.name, font.file, originIndex(library.origins, origin), font.sha256};
  }
  for (const CatalogueFont& font : catalogue.fonts) {
    const Origin origin = originOf(catalogue.sources, font.source);
    if (origin.kind.empty())
      return "font " + font.name + " names the unknown source " + font.source;
    const auto [entry, added] = byName.try_emplace(
        font.name, Name{font.name, font.file, originIndex(library.origins, origin), font.sha256});
    if (!added && entry->second.sha256 != font.sha256) {
      return "font " + font.name +
             ": the catalogue's text differs from the store's font of that name";
    }
  }
  for (auto& [name, entry] : byName) library.names.push_back(std::move(entry));
  return {};
}

// Groups the names by text, numbering the texts in order of their first names, and reads and
// compresses each text the store does not hold.
std::string collectTexts(const banner::tools::ManifestResult& store,
                         const banner::tools::CatalogueResult& catalogue,
                         const std::filesystem::path& libraryDir, Library& library) {
  std::map<std::string, std::size_t> textOfSha;
  for (std::size_t i = 0; i < library.names.size(); ++i) {
    Name& name = library.names[i];
    const auto [entry, added] = textOfSha.try_emplace(name.sha256, library.texts.size());
    if (added) {
      Text text;
      text.sha256 = name.sha256;
      library.texts.push_back(std::move(text));
    }
    name.text = entry->second;
    library.texts[name.text].names.push_back(i);
  }
  for (const banner::tools::ManifestFont& font : store.fonts) {
    Text& text = library.texts[textOfSha.at(font.sha256)];
    if (!text.storeName.empty()) continue;
    text.storeName = font.name;
    for (const std::size_t name : text.names) {
      if (library.names[name].name == font.name) text.storeNameIndex = name;
    }
  }
  for (const CatalogueFont& font : catalogue.fonts) {
    Text& text = library.texts[textOfSha.at(font.sha256)];
    if (text.storeName.empty() && text.path.empty())
      text.path = libraryDir / font.source / font.file;
  }
  const banner::tools::Compressor compressor = banner::tools::newCompressor();
  for (Text& text : library.texts) {
    if (!text.storeName.empty()) continue;
    const std::string& name = library.names[text.names.front()].name;
    std::string content;
    if (!readFile(text.path, content))
      return "font " + name + ": cannot read " + text.path.string();
    if (const std::string problem = checkText(name, content); !problem.empty()) {
      return "font " + name + " is refused: " + problem;
    }
    text.textBytes = content.size();
    text.member = banner::tools::gzipMember(compressor.get(), content);
    if (!banner::tools::roundTrips(text.member, content)) {
      return "font " + name + ": compression round trip failed";
    }
  }
  return {};
}

// Why the tables cannot hold `font`, read from `text`, as a font to borrow (empty when they can),
// and where in `text` they find its comments and cells. They keep the font's pieces as pieces of
// the text: its signature the text's start, its comments the lines after the header, its cells
// the glyph lines, which must then be plain ASCII.
std::string placePlainFont(const banner::FigFont& font, std::string_view text, Library& library) {
  const std::u8string_view cells = font.asciiCells();
  if (!font.hasAsciiCells() || !text.ends_with(std::string_view(
                                   reinterpret_cast<const char*>(cells.data()), cells.size()))) {
    return "its glyph lines are not plain ASCII, which the tables keep as the text's own bytes";
  }
  library.plainCellsAt = text.size() - cells.size();
  if (!text.starts_with(font.header.signature)) return "its signature does not start its text";
  std::size_t at = text.find('\n') + 1;
  for (const std::string& comment : font.comments) {
    if (at > text.size() || text.compare(at, comment.size(), comment) != 0 ||
        (at + comment.size() < text.size() && text[at + comment.size()] != '\n')) {
      return "its comments are not the lines after its header";
    }
    library.plainComments.emplace_back(at, comment.size());
    at += comment.size() + 1;
  }
  return {};
}

// Reads the text of the store's font `name` from `file`, to be held plain, and the font the
// engine's reader reads from it.
std::string collectPlainText(const std::string& name, const std::filesystem::path& file,
                             Library& library) {
  const auto named = std::find_if(library.names.begin(), library.names.end(),
                                  [&](const Name& entry) { return entry.name == name; });
  if (named == library.names.end() || library.texts[named->text].storeName.empty()) {
    return "font " + name + ", to be held plain, is not a store font";
  }
  std::string content;
  if (!readFile(file, content)) return "font " + name + ": cannot read " + file.string();
  if (const std::string problem = checkText(name, content); !problem.empty()) {
    return "font " + name + " is refused: " + problem;
  }
  banner::Result<banner::FigFont> font = banner::readFigFont(name, content);
  if (!font) return "font " + name + " is refused: " + font.error().message;
  if (const std::string problem = placePlainFont(*font, content, library); !problem.empty()) {
    return "font " + name + ", to be held plain, is refused: " + problem;
  }
  library.plainText = std::move(content);
  library.plainTextIndex = named->text;
  library.plainFont = std::move(font).value();
  return {};
}

// The string table: each piece once, in the order first asked for.
class Strings {
 public:
  std::string ref(const std::string& piece) {
    const auto [entry, added] = offsets_.try_emplace(piece, text_.size());
    if (added) text_ += piece;
    // Appended piece by piece: GCC 12 warns wrongly (-Wrestrict) on "{" + std::to_string(...).
    std::string text = "{";
    text += std::to_string(entry->second);
    text += ", ";
    text += std::to_string(piece.size());
    text += '}';
    return text;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  std::map<std::string, std::size_t> offsets_;
};

// A code as a C++ literal: the least int64 is no literal of its own.
std::string codeLiteral(std::int64_t code) {
  if (code == std::numeric_limits<std::int64_t>::min()) return "INT64_MIN";
  return std::to_string(code);
}

// An optional header field as a C++ expression.
std::string optionalLiteral(const std::optional<int>& value) {
  return value ? std::to_string(*value) : "std::nullopt";
}

// The text held plain with its cells' padding after it, and the reader's tables of it, with
// static_asserts that they keep what FigFont's storage promises.
std::string plainTablesSource(const Library& library) {
  std::ostringstream out;
  out << "// The text held plain, then the NUL bytes that pad its cells.\n"
      << "constexpr std::size_t kPlainTextSize = " << library.plainText.size() << ";\n"
      << "constexpr std::array<char8_t, kPlainTextSize + FigFont::kAsciiCellsPadding> kPlainText = "
         "{";
  std::vector<unsigned char> padded(library.plainText.begin(), library.plainText.end());
  padded.resize(padded.size() + banner::FigFont::kAsciiCellsPadding, 0);
  banner::tools::emitBytes(out, padded);
  out << "\n};\n\n";
  if (!library.plainFont) return out.str();
  const banner::FigFont& font = *library.plainFont;
  const banner::detail::FigFontAccess::Storage& storage =
      banner::detail::FigFontAccess::storage(font);
  out << "// The text held plain as the engine's reader reads it: its comments (pieces of the "
         "text),\n// glyphs, rows and index below 256; its cells are the text from kPlainCellsAt "
         "on.\n"
      << "constexpr std::size_t kPlainCellsAt = " << library.plainCellsAt << ";\n"
      << "constexpr std::size_t kPlainHeight = " << font.height() << ";\n"
      << "constexpr std::array<StringRef, " << library.plainComments.size()
      << "> kPlainComments = {{";
  for (const auto& [offset, size] : library.plainComments) {
    out << "\n    {" << offset << ", " << size << "},";
  }
  out << "\n}};\n\nconstexpr std::array<Glyph, " << storage.glyphs.size() << "> kPlainGlyphs = {{";
  for (std::size_t i = 0; i < storage.glyphs.size(); ++i) {
    const banner::Glyph& glyph = storage.glyphs[i];
    out << (i % 4 == 0 ? "\n    " : " ") << '{' << codeLiteral(glyph.code) << ", " << glyph.firstRow
        << ", " << glyph.width << "},";
  }
  out << "\n}};\n\nconstexpr std::array<FigFont::RowSpan, " << storage.rowSpans.size()
      << "> kPlainRows = {{";
  for (std::size_t i = 0; i < storage.rowSpans.size(); ++i) {
    const banner::FigFont::RowSpan& row = storage.rowSpans[i];
    out << (i % 4 == 0 ? "\n    " : " ") << '{' << row.offset << ", " << row.length << ", "
        << row.leadingBlanks << ", " << row.trailingBlanks << "},";
  }
  out << "\n}};\n\nconstexpr std::array<std::int32_t, " << storage.latin1Index.size()
      << "> kPlainLatin1Index = {";
  for (std::size_t i = 0; i < storage.latin1Index.size(); ++i) {
    out << (i % 16 == 0 ? "\n    " : " ") << storage.latin1Index[i] << ',';
  }
  out << "\n};\n\n"
      << "// What FigFont's storage promises, which a font that borrows the tables keeps.\n"
      << "constexpr bool plainTablesKeepTheirPromises() {\n"
      << "  for (std::size_t i = kPlainTextSize; i < kPlainText.size(); ++i) {\n"
      << "    if (kPlainText[i] != 0) return false;\n"
      << "  }\n"
      << "  for (std::size_t i = 0; i < kPlainGlyphs.size(); ++i) {\n"
      << "    const Glyph& glyph = kPlainGlyphs[i];\n"
      << "    if (i > 0 && kPlainGlyphs[i - 1].code >= glyph.code) return false;\n"
      << "    if (glyph.firstRow + kPlainHeight > kPlainRows.size()) return false;\n"
      << "  }\n"
      << "  for (const FigFont::RowSpan& row : kPlainRows) {\n"
      << "    if (row.offset + std::size_t{row.length} > kPlainTextSize - kPlainCellsAt) return "
         "false;\n"
      << "  }\n"
      << "  for (std::size_t code = 0; code < kPlainLatin1Index.size(); ++code) {\n"
      << "    const std::int32_t at = kPlainLatin1Index[code];\n"
      << "    if (at >= 0 && (static_cast<std::size_t>(at) >= kPlainGlyphs.size() ||\n"
      << "                    kPlainGlyphs[static_cast<std::size_t>(at)].code != "
         "static_cast<std::int64_t>(code))) {\n"
      << "      return false;\n"
      << "    }\n"
      << "  }\n"
      << "  return kPlainLatin1Index.size() == 256;\n"
      << "}\n"
      << "static_assert(plainTablesKeepTheirPromises());\n\n";
  return out.str();
}

// The definition of plainFont().
std::string plainFontSource(const Library& library) {
  if (!library.plainFont) return "PlainFont plainFont() noexcept { return {}; }\n\n";
  const banner::FigFont& font = *library.plainFont;
  const banner::FontHeader& header = font.header;
  std::ostringstream out;
  out << "PlainFont plainFont() noexcept {\n"
      << "  return {{0, " << header.signature.size() << "},\n"
      << "          "
      << (header.format == banner::FontFormat::kFlf2 ? "FontFormat::kFlf2" : "FontFormat::kTlf2")
      << ",\n"
      << "          " << static_cast<std::uint32_t>(header.hardblank) << ", " << header.height
      << ", " << header.baseline << ", " << header.maxLength << ", " << header.oldLayout << ", "
      << header.commentLines << ",\n"
      << "          " << optionalLiteral(header.printDirection) << ", "
      << optionalLiteral(header.fullLayout) << ", " << optionalLiteral(header.codetagCount) << ",\n"
      << "          kPlainComments,\n"
      << "          {kPlainHeight, kPlainGlyphs, kPlainRows, kPlainLatin1Index,\n"
      << "           std::u8string_view(kPlainText.data() + kPlainCellsAt, kPlainText.size() - "
         "kPlainCellsAt),\n"
      << "           " << (font.hasSingleColumnCells() ? "true" : "false") << "}};\n"
      << "}\n\n";
  return out.str();
}

// A C++ string literal of `bytes` (the names and files, a few kilobytes), in lines of about 100
// columns: printable ASCII as itself, other bytes (and the quote, backslash and question mark)
// as three-digit octal escapes.
void emitLiteral(std::ostream& out, std::string_view bytes) {
  static constexpr std::size_t kColumns = 100;
  std::string line;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\' && c != '?') {
      line += c;
    } else {
      const char octal[] = {'\\', static_cast<char>('0' + (byte >> 6)),
                            static_cast<char>('0' + ((byte >> 3) & 7)),
                            static_cast<char>('0' + (byte & 7)), '\0'};
      line += octal;
    }
    if (line.size() >= kColumns) {
      out << "\n    \"" << line << '"';
      line.clear();
    }
  }
  if (!line.empty() || bytes.empty()) out << "\n    \"" << line << '"';
}

// "  // <name>" when the name can stand in a line comment as it is, else nothing.
std::string commentOf(const std::string& name) {
  const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F &&
           c != '\\';
  });
  return plain ? "  // " + name : "";
}

std::string librarySource(const Library& library) {
  Strings strings;
  std::vector<unsigned char> images;
  std::ostringstream origins;
  for (const Origin& origin : library.origins) {
    origins << "    {" << strings.ref(origin.kind) << ", " << strings.ref(origin.package) << ", "
            << strings.ref(origin.version) << "},\n";
  }
  std::ostringstream names;
  for (const Name& name : library.names) {
    names << "    {" << strings.ref(name.name) << ", " << strings.ref(name.file) << ", "
          << name.origin << ", " << name.text << "},\n";
  }
  std::vector<std::size_t> folded(library.names.size());
  for (std::size_t i = 0; i < folded.size(); ++i) folded[i] = i;
  std::sort(folded.begin(), folded.end(), [&](std::size_t a, std::size_t b) {
    return banner::library::foldedOrder(library.names[a].name, library.names[b].name);
  });
  std::ostringstream foldedList;
  for (std::size_t i = 0; i < folded.size(); ++i) {
    foldedList << (i % 16 == 0 ? "\n    " : " ") << folded[i] << ',';
  }
  std::ostringstream texts;
  std::ostringstream textNames;
  std::size_t firstName = 0;
  std::size_t textBytes = 0;
  std::size_t held = 0;
  for (const Text& text : library.texts) {
    texts << "    {{" << images.size() << ", " << text.member.size() << "}, " << text.storeNameIndex
          << ", " << firstName << ", " << text.names.size() << "},"
          << commentOf(library.names[text.names.front()].name) << "\n";
    images.insert(images.end(), text.member.begin(), text.member.end());
    for (const std::size_t name : text.names) textNames << ' ' << name << ',';
    firstName += text.names.size();
    textBytes += text.textBytes;
    if (!text.member.empty()) ++held;
  }
  std::ostringstream source;
  source << "// The font library's tables, generated by font_library_gen from the store's manifest "
            "and the\n// font library's catalogue. "
         << library.names.size() << " names of " << library.texts.size() << " fonts; " << held
         << " texts are held here (" << textBytes << " bytes of text in " << images.size()
         << " compressed bytes), the others in the store.\n"
         << "#include <array>\n#include <cstdint>\n#include <optional>\n"
         << "#include <string_view>\n\n#include \"library_entries.h\"\n\n"
         << "namespace banner::library {\nnamespace {\n\n"
         << "constexpr char kStrings[] =";
  emitLiteral(source, strings.text());
  // Numbers rather than a string literal: compilers need take literals of only 65,536 bytes.
  source << ";\n\n// Gzip members, one after the other.\n"
         << banner::tools::kBulkDataSection << "constexpr std::array<unsigned char, "
         << images.size() << "> kImages = {";
  banner::tools::emitBytes(source, images);
  // With the constants a start reads: the default font's text, read at every start that uses it.
  source << "\n};\n\n" << plainTablesSource(library);
  source
      << "constexpr OriginEntry kOrigins[] = {\n"
      << origins.str() << "};\n\nconstexpr NameEntry kNames[] = {\n"
      << names.str() << "};\n\nconstexpr std::uint16_t kFolded[] = {" << foldedList.str()
      << "\n};\n\nconstexpr TextEntry kTexts[] = {\n"
      << texts.str() << "};\n\nconstexpr std::uint16_t kTextNames[] = {" << textNames.str()
      << "\n};\n\n"
      << "constexpr std::string_view piece(StringRef ref) {\n"
      << "  return std::string_view(kStrings, sizeof kStrings - 1).substr(ref.offset, ref.size);\n"
      << "}\n\n"
      << "constexpr bool namesInByteOrder() {\n"
      << "  for (std::size_t i = 1; i < std::size(kNames); ++i) {\n"
      << "    if (!(piece(kNames[i - 1].name) < piece(kNames[i].name))) return false;\n"
      << "  }\n  return true;\n}\n\n"
      << "constexpr bool foldedInOrder() {\n"
      << "  for (std::size_t i = 1; i < std::size(kFolded); ++i) {\n"
      << "    if (!foldedOrder(piece(kNames[kFolded[i - 1]].name), "
         "piece(kNames[kFolded[i]].name))) return false;\n"
      << "  }\n  return true;\n}\n\n"
      << "static_assert(namesInByteOrder());\n"
      << "static_assert(foldedInOrder());\n"
      << "static_assert(std::size(kFolded) == std::size(kNames));\n"
      << "static_assert(std::size(kTextNames) == std::size(kNames));\n\n"
      << "}  // namespace\n\n"
      << "Catalogue catalogue() noexcept {\n"
      << "  return {std::string_view(kStrings, sizeof kStrings - 1),\n"
      << "          kImages,\n"
      << "          kOrigins, kNames, kFolded, kTexts, kTextNames,\n"
      << "          std::string_view(reinterpret_cast<const char*>(kPlainText.data()), "
         "kPlainTextSize),\n"
      << "          " << library.plainTextIndex << "};\n"
      << "}\n\n"
      << plainFontSource(library) << "}  // namespace banner::library\n";
  return source.str();
}

int fail(const std::string& message) {
  std::fprintf(stderr, "font_library_gen: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 7) {
    return fail(
        "usage: font_library_gen <store manifest.tsv> <catalogue.tsv | -> <library folder> "
        "<output.cpp> [<store font> <its text>]");
  }
  const banner::tools::ManifestResult store = banner::tools::readManifest(argv[1]);
  if (!store.error.empty()) return fail(store.error);
  banner::tools::CatalogueResult catalogue;
  if (std::string(argv[2]) != "-") catalogue = banner::tools::readCatalogue(argv[2]);
  if (!catalogue.error.empty()) return fail(catalogue.error);
  Library library;
  if (std::string problem = collectNames(store, catalogue, library); !problem.empty()) {
    return fail(problem);
  }
  // The tables number names and texts in 16 bits.
  if (library.names.size() > std::numeric_limits<std::uint16_t>::max()) {
    return fail("more names than the tables can number");
  }
  if (std::string problem = collectTexts(store, catalogue, argv[3], library); !problem.empty()) {
    return fail(problem);
  }
  if (argc == 7) {
    if (std::string problem = collectPlainText(argv[5], argv[6], library); !problem.empty()) {
      return fail(problem);
    }
  }
  if (std::string problem = writeSource(librarySource(library), argv[4]); !problem.empty()) {
    return fail(problem);
  }
  std::size_t textBytes = 0;
  std::size_t memberBytes = 0;
  std::size_t held = 0;
  for (const Text& text : library.texts) {
    textBytes += text.textBytes;
    memberBytes += text.member.size();
    if (!text.member.empty()) ++held;
  }
  std::printf(
      "font_library_gen: %zu names of %zu fonts; %zu fonts held here, %zu bytes of text in %zu "
      "compressed bytes; %zu bytes held plain\n",
      library.names.size(), library.texts.size(), held, textBytes, memberBytes,
      library.plainText.size());
  return 0;
}
