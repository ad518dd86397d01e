// The layout engine on fixture fonts: each smushing rule and choice, wrapping, justification,
// streams.
#include "banner/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "banner/font.h"
#include "banner/font_library.h"
#include "banner/store.h"
#include "engine_fixture.h"

namespace banner {
namespace {

using testing::readEngineFont;
using testing::Rows;

RenderOptions unlimited() {
  RenderOptions options;
  options.width = kUnlimitedWidth;
  return options;
}

// Paragraph mode, rows at the left whatever the font's direction.
RenderOptions leftJustifiedParagraphs() {
  RenderOptions options;
  options.paragraphMode = true;
  options.justification = Justification::kLeft;
  return options;
}

Rows renderRows(std::string_view text, const FigFont& font, const RenderOptions& options) {
  Result<Rows> rows = render(text, font, options);
  EXPECT_TRUE(rows.ok()) << (rows.ok() ? "" : rows.error().message);
  return rows.ok() ? *rows : Rows{};
}

// Two one-row glyphs "a" and "b" side by side in a font whose header asks for `layout`.
struct PairCase {
  std::string what;
  std::string header;
  std::string a;
  std::string b;
  std::string expected;
  Interpretation interpretation = Interpretation::kFiglet225;
  HorizontalLayout horizontal = HorizontalLayout::kFontDefault;
  Direction direction = Direction::kLeftToRight;
};

std::string fullLayout(int value, int height = 1) {
  return "flf2a$ " + std::to_string(height) + " 1 9 0 0 0 " + std::to_string(value);
}

TEST(RenderPairs, EachRuleAndMode) {
  const PairCase cases[] = {
      {"equal character", fullLayout(128 + 1), "x|", "|y", "x|y"},
      {"equal needs rule 1", fullLayout(128 + 2), "x|", "|y", "x||y"},
      {"underscore before", fullLayout(128 + 2), "x_", "/y", "x/y"},
      {"underscore after", fullLayout(128 + 2), "x[", "_y", "x[y"},
      {"hierarchy | then /", fullLayout(128 + 4), "x|", "/y", "x/y"},
      {"hierarchy } then (", fullLayout(128 + 4), "x}", "(y", "x(y"},
      {"hierarchy < beats [", fullLayout(128 + 4), "x<", "[y", "x<y"},
      {"hierarchy same class", fullLayout(128 + 4), "x/", "\\y", "x/\\y"},
      {"opposite ][", fullLayout(128 + 8), "x]", "[y", "x|y"},
      {"opposite )(", fullLayout(128 + 8), "x)", "(y", "x|y"},
      {"opposite needs a pair", fullLayout(128 + 8), "x)", ")y", "x))y"},
      {"big X /\\", fullLayout(128 + 16), "x/", "\\y", "x|y"},
      {"big X \\/", fullLayout(128 + 16), "x\\", "/y", "xYy"},
      {"big X ><", fullLayout(128 + 16), "x>", "<y", "xXy"},
      {"big X not <>", fullLayout(128 + 16), "x<", ">y", "x<>y"},
      {"hardblank rule", fullLayout(128 + 32), "x$", "$y", "x y"},
      {"hardblanks need rule 6", fullLayout(128 + 1), "x$", "$y", "x  y"},
      {"a hardblank meets a character", fullLayout(128 + 63), "x$", "|y", "x |y"},
      {"universal: the later wins", fullLayout(128), "xa", "by", "xby"},
      {"universal: a hardblank gives way", fullLayout(128), "xa", "$y", "xay"},
      {"universal: the later is the left one right to left", fullLayout(128), "xa", "by", "bya",
       Interpretation::kFiglet225, HorizontalLayout::kFontDefault, Direction::kRightToLeft},
      {"fitting", fullLayout(64 + 1), "x| ", " |y", "x||y"},
      {"full width", fullLayout(1), "x| ", " |y", "x|  |y"},
      {"narrow glyphs do not smush", fullLayout(128 + 1), "|", "|y", "||y"},
      {"narrow glyphs smush by the standard's text", fullLayout(128 + 1), "|", "|y", "|y",
       Interpretation::kStandardText},
      {"old layout 0 fits", "flf2a$ 1 1 9 0 0", "x|", "|y", "x||y"},
      {"old layout -1 is full width", "flf2a$ 1 1 9 -1 0", "x| ", " |y", "x|  |y"},
      {"old layout 32 is universal in FIGlet", "flf2a$ 1 1 9 32 0", "xa", "by", "xby"},
      {"old layout 32 is the hardblank rule by the text", "flf2a$ 1 1 9 32 0", "xa", "by", "xaby",
       Interpretation::kStandardText},
      {"old layout keeps rules 1 to 5", "flf2a$ 1 1 9 33 0", "x|", "|y", "x|y"},
      {"full layout alone counts", "flf2a$ 1 1 9 1 0 0 64", "x|", "|y", "x||y"},
      {"forced smushing uses the font's rules", fullLayout(64 + 8), "x]", "[y", "x|y",
       Interpretation::kFiglet225, HorizontalLayout::kSmushing},
      {"forced smushing without rules is universal", "flf2a$ 1 1 9 -1 0", "xa", "by", "xby",
       Interpretation::kFiglet225, HorizontalLayout::kSmushing},
      {"universal on request", fullLayout(128 + 1), "xa", "by", "xby", Interpretation::kFiglet225,
       HorizontalLayout::kUniversalSmushing},
      {"fitting on request", fullLayout(128 + 1), "x|", "|y", "x||y", Interpretation::kFiglet225,
       HorizontalLayout::kFitting},
      {"full width on request", fullLayout(128 + 1), "x| ", " |y", "x|  |y",
       Interpretation::kFiglet225, HorizontalLayout::kFullWidth},
  };
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.what);
    const FigFont font = readEngineFont(c.header, 1, {{U'a', {c.a}}, {U'b', {c.b}}});
    RenderOptions options = unlimited();
    options.interpretation = c.interpretation;
    options.horizontal = c.horizontal;
    options.direction = c.direction;
    EXPECT_EQ(renderRows("ab", font, options), Rows{c.expected});
  }
}

TEST(RenderPairs, CustomRuleSets) {
  const FigFont font = readEngineFont(fullLayout(0), 1, {{U'a', {"x/"}}, {U'b', {"\\y"}}});
  RenderOptions options = unlimited();
  options.horizontal = HorizontalLayout::kCustomRules;
  options.horizontalRules = 16;
  EXPECT_EQ(renderRows("ab", font, options), Rows{"x|y"});
  options.horizontalRules = 4;
  EXPECT_EQ(renderRows("ab", font, options), Rows{"x/\\y"});
}

TEST(RenderLine, AGlyphMovesAsFarAsItsTightestRowAllows) {
  // Row 0 could overlap by two, row 1 only by one (the "|" pair smushes).
  const FigFont font =
      readEngineFont(fullLayout(128 + 1, 2), 2, {{U'a', {"a  ", "aa|"}}, {U'b', {"  b", "|bb"}}});
  EXPECT_EQ(renderRows("ab", font, unlimited()), (Rows{"a   b", "aa|bb"}));
}

TEST(RenderLine, TheFirstGlyphLosesItsLeadingBlankColumnsWhenFitted) {
  const FigFont font = readEngineFont(fullLayout(64, 2), 2, {{U'a', {"  a", " aa"}}});
  EXPECT_EQ(renderRows("a", font, unlimited()), (Rows{" a", "aa"}));
  RenderOptions full = unlimited();
  full.horizontal = HorizontalLayout::kFullWidth;
  EXPECT_EQ(renderRows("a", font, full), (Rows{"  a", " aa"}));
}

TEST(RenderLine, MissingCharactersDrawGlyphZeroOrNothing) {
  const FigFont without = readEngineFont(fullLayout(0), 1, {});
  EXPECT_EQ(renderRows("a\u00E9b", without, unlimited()), Rows{"aabb"});
  const FigFont with = readEngineFont(fullLayout(0), 1, {}, {{"0", {"?"}}});
  EXPECT_EQ(renderRows("a\u00E9b", with, unlimited()), Rows{"aa?bb"});
  EXPECT_EQ(*render(std::u32string_view(U"a\U0010FFFFb"), with, unlimited()), Rows{"aa?bb"});
}

TEST(RenderLine, CodeTaggedGlyphsAndTheHardblankAtTheEnd) {
  const FigFont font = readEngineFont(fullLayout(0), 1, {{U' ', {"$"}}}, {{"0x263A", {"(:)"}}});
  EXPECT_EQ(renderRows("a \u263A", font, unlimited()), Rows{"aa (:)"});
}

TEST(RenderLine, RowsAreUTF8AndRawBytesComeBackAsTheyWere) {
  const FigFont font =
      readEngineFont(fullLayout(0), 1, {{U'a', {"\xE2\x96\x84"}}, {U'b', {"\x81\xFE"}}});
  EXPECT_EQ(renderRows("ab", font, unlimited()), Rows{"\xE2\x96\x84\x81\xFE"});
}

// With fontBytesAsLatin1 a font's bytes that are not UTF-8 are written as the
// UTF-8 of their Latin-1 characters, on every way rows go out; the font's UTF-8
// and a hardblank that is such a byte stay as they are.
TEST(RenderLine, RawBytesOfTheFontCanBeWrittenAsLatin1InUtf8) {
  const FigFont font = readEngineFont(
      "flf2a\x81 2 1 9 -1 0", 2, {{U'a', {"\xE9\x81", "\xE2\x96\x84"}}, {U'b', {"b", "\xFE"}}});
  struct Latin1Case {
    std::string what;
    std::string text;
    RenderOptions options;
    Rows expected;
  };
  RenderOptions latin1 = unlimited();
  latin1.fontBytesAsLatin1 = true;
  RenderOptions rightToLeft = latin1;
  rightToLeft.direction = Direction::kRightToLeft;
  RenderOptions stacked = latin1;
  stacked.vertical = VerticalLayout::kFitting;
  const Latin1Case cases[] = {
      {"as bytes by default", "ab", unlimited(), {"\xE9 b", "\xE2\x96\x84\xFE"}},
      {"as Latin-1", "ab", latin1, {"\xC3\xA9 b", "\xE2\x96\x84\xC3\xBE"}},
      {"right to left", "ab", rightToLeft, {"b\xC3\xA9 ", "\xC3\xBE\xE2\x96\x84"}},
      {"stacked", "a\nb", stacked, {"\xC3\xA9 ", "\xE2\x96\x84", "b", "\xC3\xBE"}},
  };
  for (const Latin1Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(renderRows(c.text, font, c.options), c.expected);
    std::string text;
    for (const std::string& row : c.expected) text += row + "\n";
    EXPECT_EQ(*renderText(c.text, font, c.options), text);
  }
}

// What findMissingGlyphs reports is what layout leaves out: the text without
// those characters lays out to the same rows.
TEST(MissingGlyphs, NamesEachCharacterTheFontDrawsNothingForOnce) {
  const FigFont font = readEngineFont(fullLayout(0), 1, {}, {{"0x263A", {"(:)"}}});
  const std::u32string text = U"a\u00E9b\u263A\u65E5\u00E9\t\n\x01\x7F\U0001F600\xFFFFFFFE";
  MissingGlyphs missing;
  findMissingGlyphs(text, font, missing);
  const std::vector<char32_t> expected = {U'\u00E9', U'\u65E5', U'\U0001F600', 0xFFFFFFFE};
  EXPECT_EQ(missing.characters, expected);
  EXPECT_FALSE(missing.more);
  std::u32string drawn;
  for (const char32_t c : text) {
    if (std::find(expected.begin(), expected.end(), c) == expected.end()) drawn += c;
  }
  EXPECT_EQ(*render(std::u32string_view(text), font, unlimited()),
            *render(std::u32string_view(drawn), font, unlimited()));
  // Found over several texts, each once; after kMostNamed the rest are only "more".
  findMissingGlyphs(U"\u65E5\u65E6", font, missing);
  EXPECT_EQ(missing.characters.size(), 5u);
  for (char32_t c = 0x4E00; c < 0x4E20; ++c) findMissingGlyphs(std::u32string(1, c), font, missing);
  EXPECT_EQ(missing.characters.size(), MissingGlyphs::kMostNamed);
  EXPECT_TRUE(missing.more);
}

TEST(MissingGlyphs, GlyphZeroAndTheBlankDecideWhatIsMissing) {
  // Glyph 0 stands in for every character the font lacks.
  const FigFont withZero = readEngineFont(fullLayout(0), 1, {}, {{"0", {"?"}}});
  MissingGlyphs none;
  findMissingGlyphs(U"\u00E9\u65E5\0", withZero, none);
  EXPECT_TRUE(none.empty());
  // A font that ends early may lack the blank: a tab is one too. U+0000 is glyph 0's.
  const FigFont empty = readFigFont("empty", "flf2a$ 1 1 9 0 0\n").value();
  MissingGlyphs missing;
  const char32_t text[] = {U'\t', U' ', U'a', U'\0'};
  findMissingGlyphs(std::u32string_view(text, 4), empty, missing);
  EXPECT_EQ(missing.characters, (std::vector<char32_t>{U' ', U'a', U'\0'}));
}

// A font of one-row glyphs one column wide, drawn with their own character, laid out at full width.
FigFont letters() {
  std::map<char32_t, Rows> glyphs;
  for (char32_t c = U'!'; c <= U'~'; ++c) glyphs[c] = {std::string(1, static_cast<char>(c))};
  glyphs[U' '] = {"$"};
  return readEngineFont("flf2a$ 1 1 9 -1 0", 1, glyphs);
}

struct WrapCase {
  std::string what;
  std::string text;
  std::size_t width;
  Justification justification;
  Rows expected;
};

TEST(RenderWrap, BreaksAtBlanksAndSplitsLongWords) {
  using enum Justification;
  const WrapCase cases[] = {
      {"fits", "ab cd", 80, kLeft, {"ab cd"}},
      {"breaks at the last blank", "hello world foo", 8, kLeft, {"hello", "world", "foo"}},
      {"drops the blanks at the break", "ab   cd", 4, kLeft, {"ab", "cd"}},
      {"keeps blanks a line starts with", "  ab", 10, kLeft, {"  ab"}},
      {"splits a word wider than the width", "abcdefghij", 5, kLeft, {"abcd", "efgh", "ij"}},
      {"a word after a break", "ab abcdefgh", 6, kLeft, {"ab", "abcde", "fgh"}},
      {"line feeds end lines", "ab\ncd", 80, kLeft, {"ab", "cd"}},
      {"an empty line", "ab\n\ncd", 80, kLeft, {"ab", "", "cd"}},
      {"a carriage return ends a line too", "ab\r\ncd", 80, kLeft, {"ab", "", "cd"}},
      {"tabs are blanks, control characters go",
       "a\tb\x01\x7f"
       "c",
       80,
       kLeft,
       {"a bc"}},
      {"a line feed right after a break is dropped", "abcd\nef", 5, kLeft, {"abcd", "ef"}},
      {"centred", "ab", 10, kCentre, {"    ab"}},
      {"centred, odd room", "abc", 10, kCentre, {"   abc"}},
      {"right", "ab", 10, kRight, {"       ab"}},
      {"width 1 keeps every character whole", "ab", 1, kRight, {"a", "b"}},
  };
  const FigFont font = letters();
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.what);
    RenderOptions options;
    options.width = c.width;
    options.justification = c.justification;
    EXPECT_EQ(renderRows(c.text, font, options), c.expected);
  }
}

TEST(RenderWrap, AGlyphWiderThanTheWidthIsCut) {
  const FigFont font = readEngineFont("flf2a$ 1 1 9 -1 0", 1, {{U'a', {"123456"}}});
  RenderOptions options;
  options.width = 4;
  EXPECT_EQ(renderRows("a", font, options), Rows{"123"});
  options.direction = Direction::kRightToLeft;  // keeps the right end, right-justified
  EXPECT_EQ(renderRows("a", font, options), Rows{"456"});
}

TEST(RenderWrap, RightToLeftPrintsTheLineMirroredAndRightJustified) {
  const FigFont font = letters();
  RenderOptions options;
  options.width = 8;
  options.direction = Direction::kRightToLeft;
  EXPECT_EQ(renderRows("abc de", font, options), (Rows{" ed cba"}));
  options.justification = Justification::kLeft;
  EXPECT_EQ(renderRows("abc de", font, options), (Rows{"ed cba"}));
}

TEST(RenderWrap, TheFontsDirectionByDefault) {
  std::map<char32_t, Rows> glyphs = {{U'a', {"a"}}, {U'b', {"b"}}};
  const FigFont font = readEngineFont("flf2a$ 1 1 9 -1 0 1", 1, glyphs);
  EXPECT_EQ(renderRows("ab", font, unlimited()), Rows{"ba"});
  RenderOptions options = unlimited();
  options.direction = Direction::kLeftToRight;
  EXPECT_EQ(renderRows("ab", font, options), Rows{"ab"});
}

TEST(RenderWrap, ParagraphModeJoinsLinesOfAParagraph) {
  const FigFont font = letters();
  const RenderOptions options = leftJustifiedParagraphs();
  EXPECT_EQ(renderRows("ab\ncd\n\nef\n gh", font, options), (Rows{"ab cd", "", "ef", " gh"}));
  // The text's last line feed reads as a blank, as FIGlet reads it.
  EXPECT_EQ(renderRows("ab\n", font, options), (Rows{"ab "}));
}

TEST(RenderOutput, TrailingSpacesAndBlankRows) {
  const FigFont font = readEngineFont("flf2a$ 3 1 9 -1 0", 3,
                                      {{U'a', {"a $", "   ", "a  "}}, {U' ', {"$", "$", "$"}}});
  RenderOptions options = unlimited();
  EXPECT_EQ(renderRows("a ", font, options), (Rows{"a   ", "    ", "a   "}));
  options.keepTrailingSpaces = false;
  EXPECT_EQ(renderRows("a ", font, options), (Rows{"a", "", "a"}));
  options.keepBlankRows = false;
  EXPECT_EQ(renderRows("a ", font, options), (Rows{"a", "a"}));
  options.keepTrailingSpaces = true;
  EXPECT_EQ(renderRows("a ", font, options), (Rows{"a   ", "a   "}));
}

TEST(RenderOutput, AnEmptyTextGivesNoRows) { EXPECT_EQ(renderRows("", letters(), {}), Rows{}); }

TEST(RenderOutput, AnUnlimitedLineHasABound) {
  const FigFont font =
      readEngineFont("flf2a$ 64 1 9 -1 0", 64, {{U'a', Rows(64, std::string(1000, 'a'))}});
  const std::string text(kMaxLineCharacters / 64 / 1000 + 1, 'a');
  const Result<Rows> rows = render(text, font, unlimited());
  ASSERT_FALSE(rows.ok());
  EXPECT_EQ(rows.error().kind, ErrorKind::kTooLarge);
  EXPECT_EQ(rows.error().message,
            "font \"fixture\": a line of output would hold more than 16777216 characters");
  EXPECT_TRUE(render(text.substr(1), font, unlimited()).ok());
}

// Fonts whose glyph rows differ in length. FIGlet 2.2.5 measures a line by its
// first row; the engine measures it by its longest, which every row is held to.
TEST(RenderRaggedFont, ALineWrapsByItsLongestRow) {
  const FigFont wide = readEngineFont("flf2a$ 2 1 9 -1 0", 2, {{U'a', {"a", "xxxxxxxx"}}});
  RenderOptions options;
  options.width = 20;
  const std::string bar(16, 'x');
  // FIGlet keeps the four glyphs on one line, measured by "aaaa".
  EXPECT_EQ(renderRows("aaaa", wide, options), (Rows{"aa", bar, "aa", bar}));
  // Rows shorter than the first change nothing: the output is FIGlet's.
  const FigFont narrow = readEngineFont("flf2a$ 2 1 9 -1 0", 2, {{U'a', {"aaaa", "a"}}});
  options.width = 10;
  EXPECT_EQ(renderRows("aaa", narrow, options), (Rows{"aaaaaaaa", "aa", "aaaa", "a"}));
  // A line with nothing in its first row still has rows to print.
  const FigFont hollow = readEngineFont("flf2a$ 2 1 9 -1 0", 2, {{U'a', {"", "xxxx"}}});
  EXPECT_EQ(renderRows("a", hollow, unlimited()), (Rows{"", "xxxx"}));
  EXPECT_EQ(renderRows("a", hollow, options), (Rows{"", "xxxx"}));
}

TEST(RenderRaggedFont, AnUnlimitedLineIsBoundByItsLongestRow) {
  const FigFont font =
      readEngineFont("flf2a$ 2 1 1009 -1 0", 2, {{U'a', {"a", std::string(1000, 'x')}}});
  const std::string text(kMaxLineCharacters / 2 / 1000 + 1, 'a');
  const Result<Rows> rows = render(text, font, unlimited());
  ASSERT_FALSE(rows.ok());
  EXPECT_EQ(rows.error().kind, ErrorKind::kTooLarge);
  EXPECT_TRUE(render(text.substr(1), font, unlimited()).ok());
}

// A word wrap goes back to the line as it was before the word's blanks. Here the
// word's glyphs smush away whole, logging one overwrite per row each (over a
// million in all), more than the engine keeps to go back: the line is then laid
// out again, to the same rows as in a one-row copy of the font.
TEST(RenderWrap, AWrapAfterAHugeWordGivesTheSameRows) {
  const auto font = [](int height) {
    const std::size_t rows = static_cast<std::size_t>(height);
    return readEngineFont("flf2a$ " + std::to_string(height) + " 1 400 0 0 0 128", height,
                          {{U'a', Rows(rows, "a")},
                           {U'b', Rows(rows, "|")},
                           {U'c', Rows(rows, "/")},
                           {U'w', Rows(rows, std::string(300, 'w'))}});
  };
  std::string text = "a ";
  for (int i = 0; i < 600; ++i) text += "bc";
  text += "w a bc w";
  RenderOptions options;
  options.width = 300;
  const Rows one = renderRows(text, font(1), options);
  ASSERT_GT(one.size(), 2u);
  constexpr std::size_t kHeight = 1024;
  Rows expected;
  for (const std::string& row : one) expected.insert(expected.end(), kHeight, row);
  EXPECT_EQ(renderRows(text, font(static_cast<int>(kHeight)), options), expected);
}

struct VerticalCase {
  std::string what;
  VerticalLayout layout;
  unsigned rules;
  std::string text;
  Rows expected;
};

void expectStacked(const FigFont& font, std::span<const VerticalCase> cases) {
  for (const VerticalCase& c : cases) {
    SCOPED_TRACE(c.what);
    RenderOptions options = unlimited();
    options.vertical = c.layout;
    options.verticalRules = c.rules;
    EXPECT_EQ(renderRows(c.text, font, options), c.expected);
  }
}

TEST(RenderVertical, LinesFitAndSmush) {
  using enum VerticalLayout;
  const FigFont font = readEngineFont("flf2a$ 2 1 9 -1 0", 2,
                                      {{U'a', {"a", "_"}},
                                       {U'b', {"|", "b"}},
                                       {U'c', {"-", "c"}},
                                       {U'd', {"|", "|"}},
                                       {U'e', {"e", " "}},
                                       {U'f', {" ", "f"}},
                                       {U'g', {"g", "$"}}});
  const VerticalCase cases[] = {
      {"full height by default", kFontDefault, 0, "a\nb", {"a", "_", "|", "b"}},
      {"fitting stops where they touch", kFitting, 0, "a\nb", {"a", "_", "|", "b"}},
      {"fitting moves over blank rows", kFitting, 0, "e\nf", {"e", "f"}},
      {"hardblanks are blank down the page", kFitting, 0, "g\nf", {"g", "f"}},
      {"underscore rule", kCustomRules, 2, "a\nb", {"a", "|", "b"}},
      {"horizontal line rule", kCustomRules, 8, "a\nc", {"a", "=", "c"}},
      {"no rule, no smush", kCustomRules, 1, "a\nc", {"a", "_", "-", "c"}},
      {"universal: the lower line wins", kUniversalSmushing, 0, "a\nc", {"a", "-", "c"}},
      {"equal character", kCustomRules, 1, "d\nd", {"|", "|", "|"}},
      {"vertical line supersmushing", kCustomRules, 16, "d\nd", {"|", "|"}},
      {"three lines", kCustomRules, 2, "a\nb\nb", {"a", "|", "b", "|", "b"}},
  };
  expectStacked(font, cases);
}

// Supersmushing goes on while only "|" meets "|", however far: tall glyphs show
// where it stops.
TEST(RenderVertical, SupersmushingStopsAtTheFirstPairThatIsNotBars) {
  using enum VerticalLayout;
  const FigFont font = readEngineFont("flf2a$ 5 1 9 -1 0", 5,
                                      {{U'd', Rows(5, "|")},
                                       {U'e', {"|", "|", "x", "|", "|"}},
                                       {U'f', {" ", " ", "|", "|", "|"}},
                                       {U'g', {"x", "|", "|", "|", "x"}},
                                       {U'h', {"|", "x", " ", " ", " "}}});
  const VerticalCase cases[] = {
      {"bars all the way", kCustomRules, 16, "d\nd", Rows(5, "|")},
      {"to the row before an x",
       kCustomRules,
       16,
       "d\ne",
       {"|", "|", "|", "|", "|", "x", "|", "|"}},
      {"after blank rows", kCustomRules, 16, "d\nf", Rows(5, "|")},
      {"a touching pair by another rule, then no bar pair",
       kCustomRules,
       17,
       "g\ng",
       {"x", "|", "|", "|", "x", "|", "|", "|", "x"}},
      {"three lines", kCustomRules, 16, "d\nd\ne", {"|", "|", "|", "|", "|", "x", "|", "|"}},
      {"an x above meets the bars below",
       kCustomRules,
       16,
       "h\nd",
       {"|", "x", "|", "|", "|", "|", "|"}},
  };
  expectStacked(font, cases);
}

TEST(RenderVertical, TheFontsVerticalDefaultUnderTheStandardsText) {
  const FigFont font = readEngineFont("flf2a$ 2 1 9 -1 0 0 " + std::to_string(16384 + 512), 2,
                                      {{U'a', {"a", "_"}}, {U'b', {"|", "b"}}});
  RenderOptions options = unlimited();
  EXPECT_EQ(renderRows("a\nb", font, options), (Rows{"a", "_", "|", "b"}));
  options.interpretation = Interpretation::kStandardText;
  EXPECT_EQ(renderRows("a\nb", font, options), (Rows{"a", "|", "b"}));
  options.vertical = VerticalLayout::kSmushing;  // the font's rules, asked for by name
  options.interpretation = Interpretation::kFiglet225;
  EXPECT_EQ(renderRows("a\nb", font, options), (Rows{"a", "|", "b"}));
}

TEST(Typesetter, HandsOutEachLineAsSoonAsItEnds) {
  const FigFont font = letters();
  RenderOptions options;
  options.justification = Justification::kLeft;
  Typesetter typesetter(font, options);
  Rows rows;
  EXPECT_EQ(*typesetter.add(U"ab\ncd", rows), 1u);
  EXPECT_EQ(rows, Rows{"ab"});
  EXPECT_EQ(*typesetter.add(U"e", rows), 0u);
  EXPECT_EQ(*typesetter.finish(rows), 1u);
  EXPECT_EQ(rows, (Rows{"ab", "cde"}));
}

TEST(Typesetter, AParagraphSpansCalls) {
  const FigFont font = letters();
  const RenderOptions options = leftJustifiedParagraphs();
  Typesetter typesetter(font, options);
  Rows rows;
  EXPECT_EQ(*typesetter.add(U"ab\n", rows), 0u);  // the line feed waits for what follows
  EXPECT_EQ(*typesetter.add(U"cd\n", rows), 0u);
  // A line feed before another ends the paragraph, and the second one ends an empty line.
  EXPECT_EQ(*typesetter.add(U"\n", rows), 2u);
  EXPECT_EQ(rows, (Rows{"ab cd", ""}));
}

// After finish, a typesetter lays out its next text as a new one would: a line
// feed that ended the last text counts for nothing in paragraph mode.
TEST(Typesetter, AFinishedTypesetterStartsAfresh) {
  const FigFont font = letters();
  const RenderOptions options = leftJustifiedParagraphs();
  Typesetter reused(font, options);
  Rows first;
  ASSERT_TRUE(reused.add(U"ab\n\n", first).ok());
  ASSERT_TRUE(reused.finish(first).ok());
  Rows again;
  ASSERT_TRUE(reused.add(U"\ncd", again).ok());
  ASSERT_TRUE(reused.finish(again).ok());
  Typesetter fresh(font, options);
  Rows expected;
  ASSERT_TRUE(fresh.add(U"\ncd", expected).ok());
  ASSERT_TRUE(fresh.finish(expected).ok());
  EXPECT_EQ(again, expected);
}

TEST(Typesetter, AFontWithoutRowsIsAnError) {
  const FigFont empty;
  Rows rows;
  Typesetter typesetter(empty, {});
  EXPECT_EQ(typesetter.add(U"a", rows).error().kind, ErrorKind::kBadFont);
}

// Moving hands the text so far over; the typesetter moved from refuses work,
// appending nothing, until another is assigned to it.
TEST(Typesetter, AMovedFromTypesetterRefusesWorkUntilAssignedTo) {
  const FigFont font = letters();
  RenderOptions options;
  options.justification = Justification::kLeft;
  Typesetter first(font, options);
  Rows rows;
  ASSERT_TRUE(first.add(U"ab", rows).ok());
  Typesetter second(std::move(first));
  std::string text;
  const auto refuses = [&](Typesetter& moved) {
    const Result<std::size_t> results[] = {moved.add(U"x\n", rows), moved.add(U"x\n", text),
                                           moved.finish(rows), moved.finish(text)};
    for (const Result<std::size_t>& result : results) {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error().kind, ErrorKind::kBadFont);
      EXPECT_EQ(result.error().message,
                "the typesetter was moved from: it has no font to lay out with");
    }
    EXPECT_EQ(rows, Rows{});
    EXPECT_EQ(text, "");
  };
  refuses(first);
  first = std::move(second);
  refuses(second);
  EXPECT_EQ(*first.finish(rows), 1u);
  EXPECT_EQ(rows, Rows{"ab"});
  second = Typesetter(font, options);
  EXPECT_EQ(*second.add(U"cd\n", text), 1u);
  EXPECT_EQ(text, "cd\n");
}

TEST(Typesetter, TextOutEndsEachRowWithALineFeed) {
  const FigFont font = letters();
  RenderOptions options;
  options.justification = Justification::kLeft;
  Typesetter typesetter(font, options);
  std::string text;
  EXPECT_EQ(*typesetter.add(U"ab\ncd", text), 1u);
  EXPECT_EQ(text, "ab\n");
  EXPECT_EQ(*typesetter.finish(text), 1u);
  EXPECT_EQ(text, "ab\ncd\n");
  EXPECT_EQ(*renderText("", font), "");
  const FigFont none;
  Typesetter empty(none, {});
  EXPECT_EQ(empty.add(U"a", text).error().kind, ErrorKind::kBadFont);
}

// Options that take the engine down each of its paths: left to right and right to
// left, wrapped and unlimited, smushed, fitted and full width, trimmed, stacked.
std::vector<RenderOptions> pathOptions() {
  std::vector<RenderOptions> all(7);
  all[1].width = 30;
  all[1].direction = Direction::kRightToLeft;
  all[2].width = kUnlimitedWidth;
  all[2].horizontal = HorizontalLayout::kFitting;
  all[3].width = 40;
  all[3].justification = Justification::kCentre;
  all[3].horizontal = HorizontalLayout::kUniversalSmushing;
  all[4].horizontal = HorizontalLayout::kFullWidth;
  all[4].keepTrailingSpaces = false;
  all[4].keepBlankRows = false;
  all[5].vertical = VerticalLayout::kSmushing;
  all[5].width = 20;
  all[6].direction = Direction::kRightToLeft;
  all[6].horizontal = HorizontalLayout::kUniversalSmushing;
  all[6].width = kUnlimitedWidth;
  return all;
}

constexpr std::u32string_view kPathText =
    U"The quick brown fox, \u00c4rger & <jumps> over the lazy dog.\n[{(12_34)}] /\\ |-| ~";

// Fonts drawn in ASCII are laid out a byte per character; the same font with only
// its characters must give the same rows, on every path. And renderText gives the
// rows render gives, each ended by a line feed.
TEST(RenderBuiltIn, BytesAndCharactersAndTextAgreeForEveryFont) {
  const std::vector<RenderOptions> options = pathOptions();
  for (const std::string_view name : builtinFontNames()) {
    const FigFont font = builtinFigFont(name).value();
    const FigFont wide = testing::withCharacterCellsOnly(font);
    for (std::size_t i = 0; i < options.size(); ++i) {
      const Rows rows = render(kPathText, font, options[i]).value();
      EXPECT_EQ(render(kPathText, wide, options[i]).value(), rows)
          << "font " << name << ", options #" << i;
      std::string joined;
      for (const std::string& row : rows) joined += row + "\n";
      EXPECT_EQ(renderText(kPathText, font, options[i]).value(), joined)
          << "font " << name << ", options #" << i;
    }
  }
}

// Long texts, wrapped many times: a line of bytes whose rows share one length
// goes back to a word's end without a log of what it smushed (it kept each row's
// last visible character), the character engine by its log. Texts that repeat and
// texts that do not.
TEST(RenderBuiltIn, LongTextsAgreeAsBytesAndAsCharactersForEveryFont) {
  std::u32string repeated;
  for (int i = 0; i < 8; ++i) repeated.append(kPathText).append(U" ");
  std::u32string scattered;
  std::uint32_t seed = 12345;
  for (int i = 0; i < 700; ++i) {
    seed = seed * 1103515245u + 12345u;
    const std::uint32_t pick = (seed >> 16) % 100;
    scattered += pick < 15 ? U' ' : pick < 17 ? U'\n' : static_cast<char32_t>(U'!' + pick % 94);
  }
  const std::vector<RenderOptions> options = pathOptions();
  for (const std::string_view name : builtinFontNames()) {
    const FigFont font = builtinFigFont(name).value();
    const FigFont wide = testing::withCharacterCellsOnly(font);
    for (std::size_t i = 0; i < options.size(); ++i) {
      for (const std::u32string& text : {repeated, scattered}) {
        EXPECT_EQ(render(text, font, options[i]).value(), render(text, wide, options[i]).value())
            << "font " << name << ", options #" << i << ", text of " << text.size();
      }
    }
  }
}

// Known characters are joined in runs that end where a call's text ends, at a
// break, or at a character the run cannot take: a text split anywhere gives the
// rows of one call, whatever the word state at the split (blanks after a break,
// a line feed waiting in paragraph mode, a word the break carries on).
TEST(Typesetter, TextSplitAnywhereGivesTheRowsOfOneCall) {
  const FigFont font = builtinFigFont("standard").value();
  constexpr std::u32string_view kText =
      U"The quick  brown fox\njumps   over\n\nthe lazy dog, \u00c4rger\tand "
      U"Wonderfullylongword   ok";
  std::vector<RenderOptions> options = pathOptions();
  options.emplace_back().paragraphMode = true;
  options.back().width = 30;
  for (std::size_t i = 0; i < options.size(); ++i) {
    const Rows whole = render(kText, font, options[i]).value();
    for (std::size_t split = 0; split <= kText.size(); ++split) {
      Typesetter typesetter(font, options[i]);
      Rows rows;
      ASSERT_TRUE(typesetter.add(kText.substr(0, split), rows).ok());
      ASSERT_TRUE(typesetter.add(kText.substr(split), rows).ok());
      ASSERT_TRUE(typesetter.finish(rows).ok());
      EXPECT_EQ(rows, whole) << "options #" << i << ", split at " << split;
    }
  }
}

// A font's byte cells are ASCII by its reader's promise. Bytes beyond ASCII put
// there by hand (the font taken apart) are laid out as they are, never read past
// what the engine keeps for ASCII pairs. Enough pairs are tested for the engine
// to remember them.
TEST(Typesetter, HandMadeBytesBeyondAsciiAreNotReadPastTheEngine) {
  FigFont font = readEngineFont("flf2a$ 1 1 10 0 0", 1, {{U'a', {"aa"}}});
  detail::FigFontAccess::editTables(font, [](detail::FigFontAccess::Tables& tables) {
    for (char8_t& c : tables.asciiCells) {
      if (c == u8'a') c = static_cast<char8_t>(0xE9);
    }
  });
  RenderOptions options = unlimited();
  options.horizontal = HorizontalLayout::kUniversalSmushing;
  const Result<Rows> rows = render(std::string(600, 'a'), font, options);
  ASSERT_TRUE(rows.ok());
  EXPECT_EQ(rows->size(), 1u);
}

TEST(RenderBuiltIn, TheFamiliarLook) {
  const FigFont font = builtinFigFont("standard").value();
  EXPECT_EQ(renderRows("Hi", font, {}), (Rows{
                                            " _   _ _ ",
                                            "| | | (_)",
                                            "| |_| | |",
                                            "|  _  | |",
                                            "|_| |_|_|",
                                            "         ",
                                        }));
  // mnemonic's glyphs end in a run of endmarks: all of the run goes.
  EXPECT_EQ(renderRows("Hi", builtinFigFont("mnemonic").value(), {}), Rows{"Hi"});
}

}  // namespace
}  // namespace banner
