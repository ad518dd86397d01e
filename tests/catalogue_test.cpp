// Every font of the catalogue: it loads, matches its manifest line, and lays out all of ASCII.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "banner/bindata.h"
#include "banner/figure.h"
#include "font_manifest.h"
#include "store_entries.h"

namespace banner {
namespace {

using tools::ManifestFont;

}  // namespace
namespace tools {
// Test names and failures show the font's name rather than its bytes.
void PrintTo(const ManifestFont& font, std::ostream* out) { *out << font.name; }
}  // namespace tools
namespace {

// The manifest is read on the first call and kept, so the store test and the parameterised suite
// below share one vector. A reading error is reported, and whatever fonts came back with it are
// still returned.
const std::vector<ManifestFont>& manifestFonts() {
  static const std::vector<ManifestFont> fonts = [] {
    tools::ManifestResult manifest = tools::readManifest(BANNER_FONT_MANIFEST);
    // A fatal assertion cannot stand here: ASSERT_EQ returns without a value, and this lambda
    // returns a vector.
    EXPECT_EQ(manifest.error, "");
    // A member of a local is not moved out on its own; without std::move the vector would be
    // copied.
    return std::move(manifest.fonts);
  }();
  return fonts;
}

std::string printableAscii() {
  std::string phrase;
  // The loop leaves c at 127, which still fits a signed char. An upper bound of 127 would overflow
  // there and never end.
  for (char c = ' '; c <= '~'; ++c) phrase += c;
  return phrase;
}

std::string joined(const std::vector<std::string>& rows) {
  std::string all;
  for (const std::string& row : rows) all += row + "\n";
  return all;
}

TEST(Catalogue, TheStoreHoldsExactlyTheManifestsFontsUnderTheirLoaderNames) {
  const std::span<const StoreEntry> entries = storeEntries();
  // Both sizes are fatal checks because the loop below indexes the two sequences by the same i. It
  // compares them in order, not as sets.
  ASSERT_EQ(entries.size(), 149u);
  ASSERT_EQ(manifestFonts().size(), 149u);
  for (std::size_t i = 0; i < entries.size(); ++i)
    EXPECT_EQ(entries[i].key, manifestFonts()[i].key());
  // The slash, dash and dot are dropped and the letter after each becomes a capital, so "3-d"
  // gives 3D. In "larry3d" no separator precedes the d, so it stays small.
  EXPECT_EQ(tools::loaderName("fonts/3-d.flf"), "fonts3DFlf");
  EXPECT_EQ(tools::loaderName("fonts/banner3-D.flf"), "fontsBanner3DFlf");
  EXPECT_EQ(tools::loaderName("fonts/nancyj-underlined.flf"), "fontsNancyjUnderlinedFlf");
  EXPECT_EQ(tools::loaderName("fonts/larry3d.flf"), "fontsLarry3dFlf");
}

TEST(Catalogue, NamesAreCaseSensitiveAndExact) {
  EXPECT_TRUE(loadFont("banner3-D").ok());
  for (const std::string_view name : {"banner3-d", "Standard", "nosuch", "3-D"}) {
    const Result<font> missing = loadFont(name);
    ASSERT_FALSE(missing.ok()) << name;
    // The message names the asset's path rather than the bare font name, as in "Asset
    // fonts/nosuch.flf not found".
    EXPECT_EQ(missing.error().message, "Asset fonts/" + std::string(name) + ".flf not found");
  }
}

class EveryFont : public ::testing::TestWithParam<ManifestFont> {};

TEST_P(EveryFont, LoadsWithItsManifestValuesAndLaysOutAllOfPrintableAscii) {
  const ManifestFont& expected = GetParam();
  const Result<std::string> text = Asset(expected.key());
  // Fatal, since the next line reads the value, which a failed load does not have.
  ASSERT_TRUE(text.ok()) << text.error().message;
  EXPECT_EQ(text.value().size(), expected.bytes);

  const font f = newFont(expected.name);
  EXPECT_EQ(f.height, expected.height);
  EXPECT_EQ(f.baseline, expected.baseline);
  EXPECT_EQ(f.hardblank, expected.hardblank);
  // The manifest may leave the direction out; that counts as left to right.
  EXPECT_EQ(f.reverse, expected.reverse.value_or(false));
  EXPECT_EQ(f.letters.size(), expected.entries);
  // Entry n holds the glyph of code n + 32, so 0 to 94 are the space to the tilde. A glyph with
  // too few or too many rows stops the test before the layout uses it.
  for (std::size_t entry = 0; entry <= 94; ++entry) {
    ASSERT_EQ(f.letters[entry].size(), static_cast<std::size_t>(f.height)) << "entry " << entry;
  }

  const Result<Banner> laidOut = layout(figureOf(printableAscii(), f, true));
  ASSERT_TRUE(laidOut.ok()) << laidOut.error().message;
  const Banner& rows = laidOut.value();
  // A layout may have fewer rows than the font's height, but not fewer than reach the baseline.
  EXPECT_GE(rows.size(), static_cast<std::size_t>(f.baseline));
  EXPECT_LE(rows.size(), static_cast<std::size_t>(f.height));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    EXPECT_FALSE(rows.row(r).ends_with(' '));
    // Where the hardblank is itself a space, spaces inside a row are expected and the search would
    // prove nothing.
    if (f.hardblank != ' ') {
      EXPECT_EQ(rows.row(r).find(static_cast<char>(f.hardblank)), std::string_view::npos);
    }
  }
}

// GoogleTest takes only letters, digits and underscores in a test name, so "banner3-D" runs as
// banner3_D. The results must stay unique: two fonts that differ only in dash and underscore would
// clash.
INSTANTIATE_TEST_SUITE_P(Fonts, EveryFont, ::testing::ValuesIn(manifestFonts()),
                         [](const ::testing::TestParamInfo<ManifestFont>& param) {
                           std::string name = param.param.name;
                           std::ranges::replace(name, '-', '_');
                           return name;
                         });

std::vector<std::string> slicify(std::string_view phrase, std::string_view fontName) {
  return NewFigure(phrase, fontName, true).Slicify();
}

TEST(TellingFonts, RightToLeftFontsLayTheGlyphsOutInReverseOrder) {
  for (const std::string_view name : {"ivrit", "jerusalem", "mirror"}) {
    SCOPED_TRACE(name);
    const font f = newFont(name);
    ASSERT_TRUE(f.reverse);
    // The figure already stores the phrase reversed, so the turn happens before layout.
    EXPECT_EQ(NewFigure("ab", name, true).phrase, "ba");
    // The copy has the same glyphs with only the flag cleared, so "ba" is laid out as given. Equal
    // rows show that the direction changes the order of the glyphs and nothing else.
    font leftToRight = f;
    leftToRight.reverse = false;
    EXPECT_EQ(slicify("ab", name), figureOf("ba", leftToRight, true).Slicify());
  }
}

TEST(TellingFonts, DohAlwaysHasTwentyFiveRows) {
  // The empty phrase is the edge case: with no glyph to draw, the full count of rows is still
  // expected.
  for (const std::string_view phrase : {"", "-", "Hello World"}) {
    EXPECT_EQ(slicify(phrase, "doh").size(), 25u) << phrase;
  }
}

TEST(TellingFonts, HeightOneFontsGiveOneRowWithoutEndmarks) {
  for (const std::string_view name : {"binary", "morse", "rot13", "term"}) {
    SCOPED_TRACE(name);
    const font f = newFont(name);
    // Entry 0, the space, is left out here. Row 0 is the one row of these glyphs.
    for (std::size_t entry = 1; entry <= 94; ++entry) {
      const std::string_view row = f.letters[entry][0];
      // Only the glyphs of "#" and "@" themselves may end in an endmark byte.
      if (entry == '#' - 32 || entry == '@' - 32) continue;
      EXPECT_FALSE(row.ends_with('@') || row.ends_with('#')) << "entry " << entry << ": " << row;
    }
    EXPECT_EQ(slicify("Hello World", name).size(), 1u);
  }
  const font term = newFont("term");
  for (std::size_t entry = 1; entry <= 94; ++entry) {
    // The glyph is the character itself: entry 1 is "!", code 33.
    EXPECT_EQ(term.letters[entry][0], std::string(1, static_cast<char>(entry + 32)));
  }
}

TEST(TellingFonts, MnemonicKeepsAnEndmarkAfterEveryGlyph) {
  const font f = newFont("mnemonic");
  for (std::size_t entry = 1; entry <= 94; ++entry) {
    EXPECT_TRUE(f.letters[entry][0].ends_with('@')) << "entry " << entry;
  }
  EXPECT_EQ(f.letters.size(), 1900u);
  // The space has no endmark, so it shows as two blanks between "b@" and "c@".
  EXPECT_EQ(slicify("ab c", "mnemonic"), std::vector<std::string>{"a@b@  c@"});
}

TEST(TellingFonts, HardblanksAboveAsciiOrAtDelNeverReachTheOutput) {
  for (const std::string_view name :
       {"alphabet", "bubble", "digital", "doh", "rot13", "term", "pyramid"}) {
    SCOPED_TRACE(name);
    const font f = newFont(name);
    ASSERT_GE(f.hardblank, 0x7F);
    // The rows hold chars, so the hardblank's code is narrowed to a char as well before the
    // search.
    EXPECT_EQ(joined(slicify(printableAscii(), name)).find(static_cast<char>(f.hardblank)),
              std::string::npos);
  }
}

TEST(TellingFonts, SlidePrintsItsDotsAsSpaces) {
  const font f = newFont("slide");
  ASSERT_EQ(f.hardblank, '.');
  // The phrase contains a full stop of its own, and even its glyph must print without dots.
  EXPECT_EQ(joined(slicify(printableAscii(), "slide")).find('.'), std::string::npos);
}

TEST(TellingFonts, ElitePassesItsUtf8BytesThrough) {
  const font f = newFont("elite");
  std::size_t multiByte = 0;
  for (std::size_t entry = 1; entry <= 94; ++entry) {
    const std::string_view row = f.letters[entry][0];
    // Where char is signed, bytes from 0x80 up are negative, and without the cast the comparison
    // would never hold.
    if (std::ranges::any_of(row, [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
      ++multiByte;
  }
  EXPECT_GT(multiByte, 0u);
  const std::vector<std::string> rows = slicify("E", "elite");
  ASSERT_FALSE(rows.empty());
  std::string expected(f.letters['E' - 32][0]);
  // Hardblanks become spaces before the trailing spaces are cut, so that a hardblank at the end of
  // the row goes too.
  std::ranges::replace(expected, static_cast<char>(f.hardblank), ' ');
  while (expected.ends_with(' ')) expected.pop_back();
  EXPECT_EQ(rows[0], expected);
}

TEST(TellingFonts, AlphabetPutsItsAGlyphOnCodeSixtyFive) {
  const font f = newFont("alphabet");
  const std::vector<std::string> a = slicify("A", "alphabet");
  // The A of this font is drawn with A's: the glyph at code 65 is the A-shaped one.
  EXPECT_NE(joined(a).find('A'), std::string::npos) << joined(a);
  EXPECT_EQ(f.letters[0][0], "  ");
}

}  // namespace
}  // namespace banner
