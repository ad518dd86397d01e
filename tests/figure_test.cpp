// Layout: glyphs side by side, hardblanks, blank rows, trimming, direction and strictness.
#include "banner/figure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture_fonts.h"

namespace banner {
namespace {

using Rows = std::vector<std::string>;

// The parse result is unwrapped unchecked, so pass only headers that parse.
font fixture(std::string_view header, int height, char endmark = '@') {
  return parseFont("fixture", testing::printableFont(header, height, endmark)).value();
}

// A font whose glyphs are given row by row; the others have rows of "<char>.".
font fontWith(std::string_view header, int height, std::vector<std::pair<char, Rows>> glyphs) {
  const std::string lastEnd = height == 1 ? "@" : "@@";
  std::vector<std::string> all = {std::string(header)};
  // The table starts with the space glyph, which gets empty rows here, so a space in a phrase adds
  // no columns with these fonts.
  for (int r = 0; r < height; ++r) all.push_back(r + 1 == height ? lastEnd : "@");
  for (int code = 33; code <= 126; ++code) {
    Rows rows;
    for (const auto& [c, given] : glyphs) {
      if (c == code) rows = given;
    }
    // A glyph given with an empty row list counts as not given and gets the default rows.
    if (rows.empty()) {
      // "." keeps a default row from ever ending in two endmarks ("@" + "@").
      for (int r = 0; r < height; ++r)
        rows.push_back(std::string(1, static_cast<char>(code)) + ".");
    }
    // The closing endmark follows the last given row, not row `height`, which is how a test can
    // build a glyph with too few rows.
    for (std::size_t r = 0; r < rows.size(); ++r) {
      all.push_back(rows[r] + (r + 1 == rows.size() ? lastEnd : "@"));
    }
  }
  return parseFont("fixture", testing::lines(all)).value();
}

// Slicify ends the process on failure, so a phrase or font that must fail goes through layout() or
// a death test instead.
Rows slicify(std::string_view phrase, font f, bool strict = false) {
  return figureOf(phrase, std::move(f), strict).Slicify();
}

TEST(Slicify, HelloWorldInStandardIsFiveRowsOfTheKnownWidths) {
  const Rows rows = NewFigure("Hello World", "", true).Slicify();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], "  _   _          _   _            __        __                 _       _");
  EXPECT_EQ(rows[4],
            " |_| |_|  \\___| |_| |_|  \\___/       \\_/\\_/     \\___/  |_|    |_|  \\__,_|");
  std::vector<std::size_t> widths;
  for (const std::string& row : rows) widths.push_back(row.size());
  // Each row is trimmed by itself, so the top row ends a column before the others.
  EXPECT_EQ(widths, (std::vector<std::size_t>{72, 73, 73, 73, 73}));
}

TEST(Slicify, PlacesGlyphRowsSideBySideAndScrubsHardblanks) {
  // The hardblank here is the digit 0, and glyph rows are the character plus the row number:
  // "A0B0" becomes "A B " and is trimmed to "A B", while "A1B1" has no hardblank.
  EXPECT_EQ(slicify("AB", fixture("flf2a0 2 2", 2)), (Rows{"A B", "A1B1"}));
  const font shifty = fontWith("flf2a# 2 2", 2, {{'a', {"a#", "aaa"}}, {'b', {"b", "b"}}});
  // Rows are not padded: a short glyph row shifts what follows it.
  EXPECT_EQ(slicify("ab", shifty), (Rows{"a b", "aaab"}));
}

TEST(Slicify, ScrubsHardblanksByteForByteAtAnyValue) {
  // 0x81 and 0xFF are not valid UTF-8 alone, so the replacement has to work on bytes, not decoded
  // characters.
  for (const int hardblank : {0x24, 0x7F, 0x81, 0xFF}) {
    const std::string marker(1, static_cast<char>(hardblank));
    std::string header = "flf2a";
    header += marker;
    header += " 1 1";
    const font f = fontWith(header, 1, {{'x', {marker + "x" + marker + marker}}});
    EXPECT_EQ(slicify("xx", f), Rows{" x   x"}) << static_cast<int>(hardblank);
  }
}

TEST(Slicify, KeepsRowsAboveTheBaselineAndDropsBlankOnesBelow) {
  // With a baseline of 1 only row 0 is kept regardless of content. Row 2 of "a" is a tab and a
  // UTF-8 no-break space, which both count as white space, so it is dropped too.
  const font f = fontWith("flf2a$ 4 1", 4,
                          {{'a', {"a", "$", "\t\xc2\xa0", "a"}}, {'b', {"b", "", "\xa0", "$"}}});
  // Row 1 is blank and dropped though row 3 is not; a lone 0xA0 byte is not white space.
  EXPECT_EQ(slicify("a", f), (Rows{"a", "a"}));
  EXPECT_EQ(slicify("b", f), (Rows{"b", "\xa0"}));
  // Both rows are above the baseline here, so the row of spaces stays, trimmed to an empty string.
  const font spacesFirst = fontWith("flf2a$ 2 2", 2, {{'c', {"  ", "c"}}});
  EXPECT_EQ(slicify("c", spacesFirst), (Rows{"", "c"}));
}

TEST(Slicify, TrimsTrailingSpacesOnlyAndKeepsLeadingOnes) {
  // Trimming stops at the tab in "t". In "u" the hardblanks become spaces first and are then
  // trimmed like any others.
  const font f = fontWith("flf2a$ 1 1", 1, {{'t', {" t\t "}}, {'u', {"  u$$"}}});
  EXPECT_EQ(slicify("t", f), Rows{" t\t"});
  EXPECT_EQ(slicify("u", f), Rows{"  u"});
}

TEST(Slicify, EmptyAndSpaceOnlyPhrasesGiveEmptyRowsAboveTheBaseline) {
  const font standard = newFont("");
  EXPECT_EQ(slicify("", standard), Rows(5, ""));
  EXPECT_EQ(slicify("   ", standard), Rows(5, ""));
  // A baseline of 0 forces no row to stay, so an all-blank result has no rows at all.
  const font noneForced = fixture("flf2a$ 3 0", 3);
  EXPECT_EQ(slicify("", noneForced), Rows{});
}

TEST(Slicify, LenientModeDrawsEachUndecodableOrOutOfRangeCharacterAsAQuestionMark) {
  const font f = fixture("flf2a$ 1 1", 1);
  // The literal is split before "A" because a hex escape takes every hex digit that follows, and A
  // would join \x82.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"\xc3\xa9", "?0"},  // one two-byte character
      {"\xff", "?0"},      // one undecodable byte
      {"\xe2\x82"
       "A",
       "?0?0A0"},            // a cut three-byte sequence, then ASCII
      {"\xe2\x82", "?0?0"},  // ... or the end of the phrase
      {"\t\n\x7f~", "?0?0?0~0"},
      {" ~", "  ~0"},
  };
  for (const auto& [phrase, row] : cases) EXPECT_EQ(slicify(phrase, f), Rows{std::string(row)});
}

TEST(Slicify, RightToLeftFontsReverseThePhraseByCodePoints) {
  // The last header number is the print direction; 1 means right to left.
  const font f = fixture("flf2a$ 1 1 8 -1 4 1", 1);
  ASSERT_TRUE(f.reverse);
  const figure reversed = figureOf("ab\xc3\xa9\xff", f, false);
  // The stored phrase is already reversed: é keeps its two bytes in order, and the undecodable
  // byte has become U+FFFD.
  EXPECT_EQ(reversed.phrase,
            "\xef\xbf\xbd\xc3\xa9"
            "ba");
  EXPECT_EQ(reversed.Slicify(), Rows{"?0?0b0a0"});
}

TEST(Layout, ReportsAFontThatLacksAGlyphOrARow) {
  // Glyphs are indexed from the space, code 32, so "$" (36) needs index 4, one past a table of 4
  // entries.
  const font shortTable = parseFont("short", "flf2a$ 1 1\ns@\na@\nb@\n").value();
  const Result<Banner> missing = layout(figureOf("!\"$", shortTable, false));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().kind, ErrorKind::kBadFont);
  EXPECT_EQ(missing.error().message,
            "font \"short\": the glyph for \"$\" is missing (the table has 4 entries)");

  const font shortGlyph = fontWith("flf2a$ 3 3", 3, {{'q', {"q", "q"}}});
  const Result<Banner> rows = layout(figureOf("q", shortGlyph, false));
  ASSERT_FALSE(rows.ok());
  EXPECT_EQ(rows.error().message,
            "font \"fixture\": the glyph for \"q\" has 2 rows, fewer than the font's 3");
}

TEST(Layout, StrictModeReportsTheFirstOutOfRangeCharacter) {
  const font f = fixture("flf2a$ 1 1", 1);
  // The cases are the code just past "~", a character beyond ASCII, a control character and an
  // undecodable byte.
  for (const std::string_view phrase : {"ab\x7f", "\xc3\xa9", "a\tb", "\xff"}) {
    const Result<Banner> laidOut = layout(figureOf(phrase, f, true));
    ASSERT_FALSE(laidOut.ok());
    EXPECT_EQ(laidOut.error().kind, ErrorKind::kInvalidInput);
  }
  EXPECT_TRUE(layout(figureOf(" ~az", f, true)).ok());
  // Characters are examined while rows are built: a font of no rows has none to fail on.
  const Result<Banner> rowless =
      layout(figureOf("\x7f", parseFont("none", "").value(), true));
  ASSERT_TRUE(rowless.ok());
  EXPECT_EQ(rowless.value().size(), 0u);
}

TEST(SlicifyDeathTest, StrictFailureLogsOneTimeStampedLineAndExitsOne) {
  const figure strict = figureOf("Hello\xc3\xa9", newFont(""), true);
  // The call runs in a child process, and the pattern is anchored at both ends, so any further
  // output on stderr fails the test.
  EXPECT_EXIT(strict.Slicify(), ::testing::ExitedWithCode(1),
              "^[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} invalid input\\.\n$");
}

TEST(SlicifyDeathTest, AFontLackingAGlyphEndsTheProcessAbnormally) {
  // "#" is a printable character, so lenient mode does not replace it; the font is at fault, and
  // the exit code is 2 rather than 1.
  const figure broken = figureOf("#", parseFont("short", "flf2a$ 1 1\ns@\na@\n").value(), false);
  EXPECT_EXIT(broken.Slicify(), ::testing::ExitedWithCode(2),
              "^panic: font \"short\": the glyph for \"#\" is missing");
}

}  // namespace
}  // namespace banner
