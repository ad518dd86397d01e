// The font library: every built-in name found as its list gives it, with its package and the text
// its package pins; the store behind the greeting unchanged; suggestions and file resolution.
#include "banner/font_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "archive_fixtures.h"
#include "banner/bindata.h"
#include "banner/store.h"
#include "figfont_access.h"
#include "fixture_fonts.h"
#include "font_manifest.h"
#include "library_entries.h"
#include "process_runner.h"
#include "store_entries.h"

namespace banner {
namespace {

using tools::CatalogueFont;
using tools::ManifestFont;

const tools::ManifestResult& storeManifest() {
  static const tools::ManifestResult manifest = tools::readManifest(BANNER_FONT_MANIFEST);
  return manifest;
}

const tools::CatalogueResult& catalogue() {
  static const tools::CatalogueResult read = tools::readCatalogue(BANNER_FONT_CATALOGUE);
  return read;
}

const tools::ManifestSource* sourceOf(const std::vector<tools::ManifestSource>& sources,
                                      const std::string& id) {
  for (const tools::ManifestSource& source : sources) {
    if (source.id == id) return &source;
  }
  return nullptr;
}

// The SHA-256 of each text, by one run of coreutils' sha256sum over files written for it.
std::vector<std::string> sha256Of(const std::vector<std::string>& texts) {
  const testing::TemporaryFolder folder;
  std::vector<std::string> argv = {"/usr/bin/sha256sum"};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    argv.push_back(folder.write(std::to_string(i), texts[i]).string());
  }
  const testing::RunResult result = testing::run({.argv = argv});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  std::vector<std::string> sums;
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);) sums.push_back(line.substr(0, 64));
  return sums;
}

TEST(FontLibraryCatalogue, EveryFileOfBothPackagesIsListed) {
  ASSERT_EQ(catalogue().error, "");
  EXPECT_EQ(catalogue().fonts.size(), 332u + 21u);
  EXPECT_EQ(std::count_if(catalogue().fonts.begin(), catalogue().fonts.end(),
                          [](const CatalogueFont& font) { return font.source == "toilet"; }),
            21);
  // Each name once across the store and the catalogue (3x5 is in both, from the same file).
  EXPECT_EQ(builtinFonts().size(), 149u + 353u - 1u);
}

// Each catalogue line: found by its name with its package, and read with the values the line
// records.
TEST(FontLibraryCatalogue, EveryFontLoadsWithItsPackageAndItsCatalogueValues) {
  for (const CatalogueFont& expected : catalogue().fonts) {
    SCOPED_TRACE(expected.name);
    const std::optional<BuiltinFont> found = findBuiltinFont(expected.name);
    ASSERT_TRUE(found.has_value());
    const tools::ManifestSource* source = sourceOf(catalogue().sources, expected.source);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(found->name, expected.name);
    EXPECT_EQ(found->origin.kind, source->kind);
    EXPECT_EQ(found->origin.package, source->package);
    EXPECT_EQ(found->origin.version, source->version);
    EXPECT_EQ(found->origin.file, expected.file);
    const Result<FigFont> font = builtinFigFont(expected.name);
    ASSERT_TRUE(font.ok()) << font.error().message;
    EXPECT_EQ(font->name, expected.name);
    EXPECT_EQ(font->header.format == FontFormat::kTlf2 ? "tlf2" : "flf2", expected.format);
    EXPECT_EQ(font->header.height, expected.height);
    EXPECT_EQ(font->header.baseline, expected.baseline);
    EXPECT_EQ(font->header.commentLines, expected.commentLines);
    EXPECT_EQ(font->glyphs().size(), expected.glyphs);
    EXPECT_EQ(builtinFontText(expected.name)->size(), expected.bytes);
  }
}

// Every text built in, the store's and the library's, is byte for byte the one its list pins, and
// names share a text exactly when their pins are equal.
TEST(FontLibraryCatalogue, EveryBuiltInTextIsTheOneItsListPins) {
  std::map<std::string, std::vector<std::string>> namesOfPin;
  for (const ManifestFont& font : storeManifest().fonts)
    namesOfPin[font.sha256].push_back(font.name);
  for (const CatalogueFont& font : catalogue().fonts) {
    std::vector<std::string>& names = namesOfPin[font.sha256];
    if (std::find(names.begin(), names.end(), font.name) == names.end()) names.push_back(font.name);
  }
  std::vector<std::string> pins;
  std::vector<std::string> texts;
  std::set<std::size_t> textNumbers;
  for (auto& [pin, names] : namesOfPin) {
    std::sort(names.begin(), names.end());
    SCOPED_TRACE(names.front());
    const std::vector<std::string_view> sharing = builtinFontNamesOfText(names.front());
    EXPECT_EQ(std::vector<std::string>(sharing.begin(), sharing.end()), names);
    textNumbers.insert(findBuiltinFont(names.front())->text);
    Result<std::string> text = builtinFontText(names.front());
    ASSERT_TRUE(text.ok()) << text.error().message;
    pins.push_back(pin);
    texts.push_back(std::move(text).value());
  }
  EXPECT_EQ(pins.size(), 149u + 194u);
  EXPECT_EQ(textNumbers.size(), pins.size());
  EXPECT_EQ(sha256Of(texts), pins);
}

// The default font's text is also held plain, for a start that inflates nothing: it is the store's
// text, byte for byte, and what the default font is read from.
TEST(FontLibraryCatalogue, TheDefaultFontIsHeldPlainAsTheStoreHoldsIt) {
  const library::Catalogue tables = library::catalogue();
  const std::optional<BuiltinFont> standard = findBuiltinFont("standard");
  ASSERT_TRUE(standard.has_value());
  EXPECT_EQ(tables.plainTextIndex, standard->text);
  const Result<std::string> stored = Asset("fonts/standard.flf");
  ASSERT_TRUE(stored.ok()) << stored.error().message;
  EXPECT_TRUE(tables.plainText == *stored);
  EXPECT_EQ(builtinFontText("").value(), *stored);
}

// The index of `font`'s glyph for `c`, or -1 when it has none.
std::ptrdiff_t glyphIndex(const FigFont& font, char32_t c) {
  const Glyph* const glyph = font.find(c);
  return glyph == nullptr ? -1 : glyph - font.glyphs().data();
}

// The default font was read when the tables were made, and borrows them: it is the font the
// reader reads from its text now, in everything a caller or layout sees, and holds no copy of them.
TEST(FontLibraryCatalogue, TheDefaultFontIsWhatTheReaderReadsFromItsTextAndBorrowsIt) {
  const std::string_view text = library::catalogue().plainText;
  const Result<FigFont> built = builtinFigFont("");
  const Result<FigFont> read = readFigFont("standard", text);
  ASSERT_TRUE(built.ok() && read.ok());
  EXPECT_EQ(built->name, read->name);
  const FontHeader& a = built->header;
  const FontHeader& b = read->header;
  EXPECT_EQ(a.signature, b.signature);
  EXPECT_EQ(a.format, b.format);
  EXPECT_EQ(a.hardblank, b.hardblank);
  EXPECT_EQ(a.height, b.height);
  EXPECT_EQ(a.baseline, b.baseline);
  EXPECT_EQ(a.maxLength, b.maxLength);
  EXPECT_EQ(a.oldLayout, b.oldLayout);
  EXPECT_EQ(a.commentLines, b.commentLines);
  EXPECT_EQ(a.printDirection, b.printDirection);
  EXPECT_EQ(a.fullLayout, b.fullLayout);
  EXPECT_EQ(a.codetagCount, b.codetagCount);
  EXPECT_EQ(built->comments, read->comments);
  EXPECT_EQ(built->height(), read->height());
  EXPECT_EQ(built->hasAsciiCells(), read->hasAsciiCells());
  EXPECT_EQ(built->hasSingleColumnCells(), read->hasSingleColumnCells());
  EXPECT_TRUE(built->asciiCells() == read->asciiCells());
  EXPECT_TRUE(built->cells() == read->cells());
  EXPECT_EQ(built->codes(), read->codes());
  ASSERT_EQ(built->glyphs().size(), read->glyphs().size());
  for (std::size_t i = 0; i < built->glyphs().size(); ++i) {
    const Glyph& x = built->glyphs()[i];
    const Glyph& y = read->glyphs()[i];
    SCOPED_TRACE("glyph " + std::to_string(x.code));
    EXPECT_TRUE(x.code == y.code && x.firstRow == y.firstRow && x.width == y.width);
    const std::span<const FigFont::RowSpan> xs = built->rowSpans(x);
    const std::span<const FigFont::RowSpan> ys = read->rowSpans(y);
    for (std::size_t r = 0; r < built->height(); ++r) {
      EXPECT_TRUE(xs[r].offset == ys[r].offset && xs[r].length == ys[r].length &&
                  xs[r].leadingBlanks == ys[r].leadingBlanks &&
                  xs[r].trailingBlanks == ys[r].trailingBlanks)
          << "row " << r;
      EXPECT_EQ(built->row(x, r), read->row(y, r)) << "row " << r;
    }
  }
  // Every code below 0x3000, and those of every tag (negative ones given as decodeInput does).
  std::vector<char32_t> asked;
  for (char32_t c = 0; c < 0x3000; ++c) asked.push_back(c);
  for (const std::int64_t code : read->codes()) asked.push_back(static_cast<char32_t>(code));
  asked.insert(asked.end(), {0x10FFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF});
  for (const char32_t c : asked) {
    EXPECT_EQ(glyphIndex(*built, c), glyphIndex(*read, c)) << "U+" << std::hex << std::uint32_t{c};
  }
  // Its cells are the plain text's own glyph lines, and the padding after them is there.
  const std::u8string_view cells = built->asciiCells();
  const auto* const textBytes = reinterpret_cast<const char8_t*>(text.data());
  EXPECT_TRUE(cells.data() >= textBytes && cells.data() + cells.size() == textBytes + text.size());
  const char8_t* const padding = cells.data() + cells.size();
  EXPECT_TRUE(std::all_of(padding, padding + FigFont::kAsciiCellsPadding,
                          [](char8_t c) { return c == u8'\0'; }));
  EXPECT_EQ(detail::FigFontAccess::storage(*built).owned, nullptr);
  EXPECT_NE(detail::FigFontAccess::storage(*read).owned, nullptr);
}

// The store behind NewFigure, Asset and the greeting: the manifest's 149 fonts under their keys,
// each member inflating to the very text the manifest pins.
TEST(GreetingStore, HoldsExactlyTheManifestsFontsByteForByte) {
  const std::vector<ManifestFont>& fonts = storeManifest().fonts;
  const std::span<const StoreEntry> entries = storeEntries();
  ASSERT_EQ(entries.size(), 149u);
  ASSERT_EQ(fonts.size(), entries.size());
  std::vector<std::string> pins;
  std::vector<std::string> texts;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(fonts[i].name);
    EXPECT_EQ(entries[i].key, fonts[i].key());
    EXPECT_EQ(entries[i].fontName, fonts[i].name);
    Result<std::string> text = Asset(fonts[i].key());
    ASSERT_TRUE(text.ok()) << text.error().message;
    pins.push_back(fonts[i].sha256);
    texts.push_back(std::move(text).value());
    names.push_back(fonts[i].name);
  }
  EXPECT_EQ(sha256Of(texts), pins);
  std::sort(names.begin(), names.end());
  const std::vector<std::string_view> builtin = builtinFontNames();
  EXPECT_EQ(std::vector<std::string>(builtin.begin(), builtin.end()), names);
}

TEST(FontLibraryNames, FindsExactlyTheNamesThePackagesGive) {
  const struct {
    std::string_view name;
    FontOrigin origin;
  } found[] = {
      {"ANSI Shadow", {"npm", "figlet", "1.12.0", "ANSI Shadow.flf"}},
      {"Big Money-ne", {"npm", "figlet", "1.12.0", "Big Money-ne.flf"}},
      {"Patorjk's Cheese", {"npm", "figlet", "1.12.0", "Patorjk's Cheese.flf"}},
      {"Font Font", {"npm", "figlet", "1.12.0", "Font Font.flf"}},
      {"mono12", {"debian", "toilet-fonts", "0.3-1.4", "mono12.tlf"}},
      {"Mono 12", {"npm", "figlet", "1.12.0", "Mono 12.flf"}},
      {"standard", {"debian", "figlet", "2.2.5-3+b1", "standard.flf"}},
      {"Standard", {"npm", "figlet", "1.12.0", "Standard.flf"}},
      {"3-d", {"npm", "figlet", "1.12.0", "3-D.flf"}},
      {"3-D", {"npm", "figlet", "1.12.0", "3-D.flf"}},
      {"cosmic", {"own", "", "", "cosmic.flf"}},
  };
  for (const auto& c : found) {
    SCOPED_TRACE(c.name);
    const std::optional<BuiltinFont> font = findBuiltinFont(c.name);
    ASSERT_TRUE(font.has_value());
    EXPECT_EQ(font->name, c.name);
    EXPECT_EQ(font->origin.kind, c.origin.kind);
    EXPECT_EQ(font->origin.package, c.origin.package);
    EXPECT_EQ(font->origin.version, c.origin.version);
    EXPECT_EQ(font->origin.file, c.origin.file);
  }
  for (const std::string_view other :
       {"ansi shadow", "ANSI_Shadow", "ANSI  Shadow", "ANSI Shadow ", "mono12.tlf", "Mono 12.flf",
        "a/../standard", "./standard", "fonts/standard.flf"}) {
    SCOPED_TRACE(other);
    EXPECT_FALSE(findBuiltinFont(other).has_value());
    EXPECT_EQ(builtinFigFont(other).error().kind, ErrorKind::kNotFound);
  }
  EXPECT_FALSE(findBuiltinFont("").has_value());
  EXPECT_EQ(builtinFigFont("")->name, "standard");  // the default, as everywhere
}

TEST(FontLibraryNames, NamesOfOneTextShareItAndOnlyThey) {
  using Names = std::vector<std::string_view>;
  const struct {
    std::string_view name;
    Names all;
  } cases[] = {
      {"mono12", {"Mono 12", "mono12"}},
      {"3-d", {"3-D", "3-d"}},
      {"Larry 3D 2", {"Larry 3D", "Larry 3D 2", "larry3d"}},
      {"term", {"Term", "term"}},
      {"smscript", {"Small Script", "smscript"}},
      // Same name but for case, different fonts: Debian's and npm's.
      {"Big", {"Big"}},
      {"big", {"big"}},
      {"ANSI Shadow", {"ANSI Shadow"}},
      {"nosuch", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(builtinFontNamesOfText(c.name), c.all);
    if (c.all.size() > 1) {
      EXPECT_EQ(findBuiltinFont(c.all[0])->text, findBuiltinFont(c.all[1])->text);
      EXPECT_EQ(builtinFontText(c.all[0]).value(), builtinFontText(c.all[1]).value());
    }
  }
  EXPECT_NE(findBuiltinFont("Big")->text, findBuiltinFont("big")->text);
  EXPECT_NE(builtinFontText("Big").value(), builtinFontText("big").value());
}

TEST(FontLibraryNames, SuggestsNamesInAnotherCaseOrWithHyphensOrUnderscoresForSpaces) {
  using Names = std::vector<std::string_view>;
  const struct {
    std::string_view typed;
    Names similar;
    std::string_view suggestion;
  } cases[] = {
      {"ansi shadow", {"ANSI Shadow"}, "; did you mean \"ANSI Shadow\"?"},
      {"ANSI_Shadow", {"ANSI Shadow"}, "; did you mean \"ANSI Shadow\"?"},
      {"ansi-shadow", {"ANSI Shadow"}, "; did you mean \"ANSI Shadow\"?"},
      {"big money ne", {"Big Money-ne"}, "; did you mean \"Big Money-ne\"?"},
      {"BIG_MONEY_NE", {"Big Money-ne"}, "; did you mean \"Big Money-ne\"?"},
      {"SLANT", {"Slant", "slant"}, "; did you mean \"Slant\" or \"slant\"?"},
      {"3 d", {"3-D", "3-d"}, "; did you mean \"3-D\" or \"3-d\"?"},
      {"MONO12", {"mono12"}, "; did you mean \"mono12\"?"},
      // The name itself is never suggested; a name that is built in has only its look-alikes.
      {"big", {"Big"}, "; did you mean \"Big\"?"},
      {"ANSI Shadow", {}, ""},
      {"ansishadow", {}, ""},
      {"nosuch", {}, ""},
      {"", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(similarBuiltinFontNames(c.typed), c.similar);
    EXPECT_EQ(builtinFontSuggestion(c.typed), c.suggestion);
  }
  const Result<FigFont> slant = builtinFigFont("SLANT");
  ASSERT_FALSE(slant.ok());
  EXPECT_EQ(slant.error().kind, ErrorKind::kNotFound);
  EXPECT_EQ(slant.error().message,
            "\"SLANT\" is not a built-in font; did you mean \"Slant\" or \"slant\"?");
}

// The folded index's binary search against the plain way: every name folded and compared.
TEST(FontLibraryNames, SuggestionsAreWhatComparingEveryNameFoldedGives) {
  const std::vector<BuiltinFont> fonts = builtinFonts();
  const auto plainly = [&fonts](std::string_view typed) {
    std::vector<std::string_view> similar;
    for (const BuiltinFont& font : fonts) {
      if (font.name != typed && library::compareFolded(font.name, typed) == 0) {
        similar.push_back(font.name);
      }
    }
    return similar;
  };
  for (const BuiltinFont& font : fonts) {
    std::string upper(font.name);
    std::string lower(font.name);
    std::string underscored(font.name);
    std::string hyphenated(font.name);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::replace(underscored.begin(), underscored.end(), ' ', '_');
    std::replace(hyphenated.begin(), hyphenated.end(), ' ', '-');
    for (const std::string_view typed :
         {std::string_view(font.name), std::string_view(upper), std::string_view(lower),
          std::string_view(underscored), std::string_view(hyphenated)}) {
      SCOPED_TRACE(typed);
      EXPECT_EQ(similarBuiltinFontNames(typed), plainly(typed));
    }
  }
}

// loadFigFont: an exact built-in name is the built-in font, whatever the folders hold; a path is
// always a file; a name found nowhere is refused with the built-in names it may stand for.
TEST(FontLibraryNames, LoadFigFontTakesBuiltInNamesThenFiles) {
  const testing::TemporaryFolder folder;
  const std::string tiny = testing::printableFont("flf2a$ 2 2 4 0 0", 2);
  folder.write("ANSI Shadow.flf", tiny);
  folder.write("mine.flf", tiny);
  const std::filesystem::path searchPath[] = {folder.path()};

  const Result<FigFont> builtin = loadFigFont("ANSI Shadow", searchPath);
  ASSERT_TRUE(builtin.ok()) << builtin.error().message;
  EXPECT_EQ(builtin->name, "ANSI Shadow");
  EXPECT_EQ(builtin->header.height, 7);
  const Result<FigFont> path = loadFigFont((folder.path() / "ANSI Shadow.flf").string());
  ASSERT_TRUE(path.ok()) << path.error().message;
  EXPECT_EQ(path->header.height, 2);
  const Result<FigFont> mine = loadFigFont("mine", searchPath);
  ASSERT_TRUE(mine.ok()) << mine.error().message;
  EXPECT_EQ(mine->name, (folder.path() / "mine.flf").string());

  const Result<FigFont> typed = loadFigFont("ansi_shadow", searchPath);
  ASSERT_FALSE(typed.ok());
  EXPECT_EQ(typed.error().kind, ErrorKind::kNotFound);
  EXPECT_TRUE(typed.error().message.ends_with("; did you mean \"ANSI Shadow\"?"))
      << typed.error().message;
  // The caller's limits hold for built-in fonts too: Big Mono 12 has 1,140,384 bytes of text.
  const Result<FigFont> large = loadFigFont("Big Mono 12", {}, ReadLimits{.maxTextBytes = 1 << 20});
  ASSERT_FALSE(large.ok());
  EXPECT_EQ(large.error().kind, ErrorKind::kTooLarge);
  EXPECT_TRUE(loadFigFont("Big Mono 12", {}, ReadLimits{.maxTextBytes = 2 << 20}).ok());

  const Result<FigFont> absent = loadFigFont("nosuch", searchPath);
  ASSERT_FALSE(absent.ok());
  EXPECT_EQ(absent.error().message.find("did you mean"), std::string::npos);
}

TEST(FontLibraryNames, TypingSlipsFindTheClosestNamesOnly) {
  const std::string_view candidates[] = {"slant",       "Slant",        "small", "standard",
                                         "ANSI Shadow", "Big Money-ne", "tiny"};
  struct Case {
    std::string_view typed;
    std::vector<std::string_view> found;
  };
  const Case cases[] = {
      {"slnat", {"slant", "Slant"}},  // two neighbours swapped
      {"slat", {"slant", "Slant"}},   // a letter missing
      {"smal", {"small"}},            // the closest only: "slant" is two slips away
      {"standrd", {"standard"}},
      {"stnadrad", {"standard"}},       // eight letters: two slips
      {"ansi-shadw", {"ANSI Shadow"}},  // folded, and one letter missing
      {"big mony_ne", {"Big Money-ne"}},
      {"slant", {"Slant"}},           // a name itself is left out, one that folds alike is closest
      {"SLANT", {"slant", "Slant"}},  // the same once folded: closer than any slip
      {"xyz", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed));
    EXPECT_EQ(namesASlipAway(c.typed, candidates), c.found);
  }
  const std::string_view two[] = {"Slant", "slant"};
  EXPECT_EQ(didYouMean(two), "; did you mean \"Slant\" or \"slant\"?");
  EXPECT_EQ(didYouMean({}), "");
}

}  // namespace
}  // namespace banner
