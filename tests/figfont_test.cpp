// Reading fonts for the layout engine: endmarks, code tags, glyph 0, header values and refusals.
#include "banner/figfont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "archive_fixtures.h"
#include "banner/font_library.h"
#include "banner/store.h"
#include "engine_fixture.h"

namespace banner {
namespace {

using testing::engineFont;
using testing::readEngineFont;
using testing::Rows;

// Gives an empty list when the font has no glyph for the code. Since the reader refuses heights
// below 1, a glyph that was found gives at least one row, so comparing with a list of expected
// rows also proves that the glyph exists.
std::vector<std::u32string> rowsOf(const FigFont& font, char32_t c) {
  const Glyph* glyph = font.find(c);
  if (!glyph) return {};
  std::vector<std::u32string> rows;
  for (int r = 0; r < font.header.height; ++r) {
    rows.emplace_back(font.row(*glyph, static_cast<std::size_t>(r)));
  }
  return rows;
}

TEST(FigFontReader, ReadsEveryHeaderField) {
  // The header claims 7 code tags while the test adds none, so codetagCount has to come from the
  // header and not from counting what follows. The comment line count of 2 does matter to reading:
  // it tells how many lines to skip before the first glyph.
  const FigFont font = readEngineFont("flf2a# 3 2 9 -1 2 1 24463 7\nfirst\nsecond", 3, {});
  EXPECT_EQ(font.header.signature, "flf2a#");
  EXPECT_EQ(font.header.format, FontFormat::kFlf2);
  EXPECT_EQ(font.header.hardblank, U'#');
  EXPECT_EQ(font.header.height, 3);
  EXPECT_EQ(font.header.baseline, 2);
  EXPECT_EQ(font.header.maxLength, 9);
  EXPECT_EQ(font.header.oldLayout, -1);
  EXPECT_EQ(font.header.commentLines, 2);
  EXPECT_EQ(font.header.printDirection, 1);
  EXPECT_EQ(font.header.fullLayout, 24463);
  EXPECT_EQ(font.header.codetagCount, 7);
  EXPECT_EQ(font.comments, (std::vector<std::string>{"first", "second"}));
}

// Every glyph's rows, in code order.
std::vector<std::u32string> allRows(const FigFont& font) {
  std::vector<std::u32string> rows;
  // Rows of neighbouring glyphs run together with no mark between them, so a test that also cares
  // which codes the rows belong to compares codes() as well.
  for (const Glyph& glyph : font.glyphs()) {
    for (int r = 0; r < font.header.height; ++r) {
      rows.emplace_back(font.row(glyph, static_cast<std::size_t>(r)));
    }
  }
  return rows;
}

// As in FIGlet 2.2.5, a line ends at a line feed, a carriage return and line feed, or a
// lone carriage return.
TEST(FigFontReader, LinesEndAtFeedsReturnsOrBoth) {
  // The rows of "!" begin and end in blanks, so a reader that trims too much at a line's end is
  // caught, and the tag 0x100 carries the check on past the required glyphs.
  const std::string feeds = engineFont("flf2a$ 2 1 9 0 1\nthe comment", 2, {{U'!', {" a ", "b  "}}},
                                       {{"0x100", {"c", "d"}}});
  const FigFont expected = readFigFont("feeds", feeds).value();
  for (const std::string_view lineEnd : {"\r", "\r\n"}) {
    // PrintToString shows the control characters as escapes, so a failure tells which line end was
    // in use.
    SCOPED_TRACE(::testing::PrintToString(std::string(lineEnd)));
    std::string text;
    // With "\r\n" each feed becomes two characters that must count as one line end. Counted as
    // two, they would put an empty line after every row and shift all the glyphs that follow.
    for (const char c : feeds) text += c == '\n' ? std::string(lineEnd) : std::string(1, c);
    const FigFont font = readFigFont("other", text).value();
    EXPECT_EQ(font.comments, std::vector<std::string>{"the comment"});
    EXPECT_EQ(font.codes(), expected.codes());
    EXPECT_EQ(allRows(font), allRows(expected));
    // The checks above compare two readings with each other and would pass if both were wrong in
    // the same way; this one holds the rows against literal values.
    EXPECT_EQ(rowsOf(font, U'!'), (std::vector<std::u32string>{U" a ", U"b  "}));
  }
}

TEST(FigFontReader, OptionalFieldsAreAbsentWhenTheHeaderStops) {
  // Five numbers are the fewest a header may have. The fields are optionals, so EXPECT_FALSE tests
  // that no value is present; a value of 0 that was read would fail here.
  const FigFont font = readEngineFont("flf2a$ 1 1 4 0 0", 1, {});
  EXPECT_FALSE(font.header.printDirection);
  EXPECT_FALSE(font.header.fullLayout);
  EXPECT_FALSE(font.header.codetagCount);
}

// The endmark is whatever character stands last once blanks at the line's end are dropped, and the
// whole run of it goes. So "ab#" gives "ab", while plain "ab" gives "a" because b itself is the
// endmark. In "a@b@" the inner @ stays, since b breaks the run. Blanks before the endmark belong
// to the row: "  @" keeps both.
TEST(FigFontReader, TheEndmarkAndEveryIdenticalCharacterBeforeItGo) {
  const struct {
    std::string line;
    std::u32string row;
  } cases[] = {
      {"ab@", U"ab"},     {"ab@@", U"ab"}, {"ab@@@@", U"ab"}, {"a@b@", U"a@b"},   {"ab#", U"ab"},
      {"ab@  \r", U"ab"}, {"ab", U"a"},    {"@@", U""},       {"ab $@", U"ab $"}, {"  @", U"  "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::string text = engineFont("flf2a$ 1 1 9 0 0", 1, {});
    // The glyph for "!" is the second one, on the third line.
    const std::size_t at = text.find("!!@@\n");
    // The five characters replaced are the row "!!", its two endmarks and the line feed. If the
    // fixture drew "!" otherwise, find would give npos and replace would throw std::out_of_range,
    // so the test can't go on with the wrong line.
    text.replace(at, 5, c.line + "\n");
    const FigFont font = readFigFont("fixture", text).value();
    EXPECT_EQ(rowsOf(font, U'!'), (std::vector<std::u32string>{c.row}));
  }
}

TEST(FigFontReader, KeepsTheFontsOwnSpaceAndEveryRow) {
  const FigFont font = readEngineFont("flf2a$ 3 2 9 0 0", 3, {{U' ', {"$", "$", " $"}}});
  EXPECT_EQ(rowsOf(font, U' '), (std::vector<std::u32string>{U"$", U"$", U" $"}));
  // The rows have 1, 1 and 2 characters, and the glyph's width is 1: it is not the width of the
  // widest row.
  EXPECT_EQ(font.find(U' ')->width, 1u);
  // "~" comes last in printable ASCII, so finding all three of its rows shows that the odd space
  // glyph did not shift the glyphs after it.
  EXPECT_EQ(rowsOf(font, U'~').size(), 3u);
}

TEST(FigFontReader, RowsKnowTheirBlankEnds) {
  const FigFont font = readEngineFont("flf2a$ 3 1 9 0 0", 3, {{U'!', {" a  ", "   ", "$ "}}});
  const Glyph& glyph = *font.find(U'!');
  // Pairs the two counts so that one comparison covers both ends of a row and a failure prints
  // both.
  const auto ends = [&](std::size_t r) {
    const FigFont::RowSpan span = font.rowSpans(glyph)[r];
    return std::pair{span.leadingBlanks, span.trailingBlanks};
  };
  // The row is " a  ": one blank before the a, two after it.
  EXPECT_EQ(ends(0), (std::pair{1u, 2u}));
  EXPECT_EQ(ends(1), (std::pair{3u, 3u}));  // a blank row, from either end
  EXPECT_EQ(ends(2), (std::pair{0u, 1u}));  // a hardblank is no blank
}

// A font drawn in ASCII keeps its cells as bytes and makes the characters when first asked:
// the same characters, whichever thread asks first and however the font was copied or moved.
TEST(FigFontReader, AnAsciiFontsCharactersAreItsBytesWhoeverAsks) {
  const FigFont font = readEngineFont("flf2a$ 2 1 9 0 0", 2, {{U'!', {" a ", "b$"}}});
  ASSERT_TRUE(font.hasAsciiCells());
  const std::u8string_view bytes = font.asciiCells();
  // Widens byte by byte. This gives the right characters only because an ASCII byte has the same
  // value as its code point.
  const std::u32string widened(bytes.begin(), bytes.end());

  // One slot for each thread, all made beforehand: the threads write to separate elements and the
  // vector never grows under them.
  std::vector<std::u32string_view> seen(8);
  std::vector<std::thread> askers;
  // The loop variable is itself a reference, so capturing it by reference binds the lambda to the
  // element of `seen`, which outlives the loop pass that started the thread.
  for (std::u32string_view& cells : seen) askers.emplace_back([&] { cells = font.cells(); });
  // Joining comes before the first look at `seen`; reading the slots while the threads may still
  // write them would be a data race.
  for (std::thread& asker : askers) asker.join();
  // Equal addresses show that the characters were made once and that every thread got the same
  // storage, not merely equal text.
  for (const std::u32string_view cells : seen) EXPECT_EQ(cells.data(), seen[0].data());
  EXPECT_EQ(std::u32string(seen[0]), widened);

  const FigFont copy = font;
  EXPECT_EQ(copy.cells(), widened);
  // The copy holds characters of its own, so they don't depend on how long the first font lives.
  EXPECT_NE(copy.cells().data(), font.cells().data());
  FigFont moved = FigFont(copy);
  const FigFont fromMoved = std::move(moved);
  EXPECT_EQ(fromMoved.cells(), widened);
  // Looks a row up through the glyph table, which shows that the table still fits the cells after
  // the move.
  EXPECT_EQ(fromMoved.row(*fromMoved.find(U'!'), 1), U"b$");
}

// A copy is a font of its own: a copy of a font read at run time draws every row once the
// original is gone, from tables of its own; a copy of the default built-in font shares the
// constant tables it borrows. A move takes the tables where they lie and leaves a font not read.
TEST(FigFontCopies, CopiesAndMovesDrawEveryRowWhateverTheyCameFrom) {
  const std::string text = builtinFontText("standard").value();
  const std::vector<std::u32string> expected = allRows(readFigFont("standard", text).value());
  // With nothing expected, every later comparison with `expected` could pass without proving
  // anything.
  ASSERT_FALSE(expected.empty());

  // Held in an optional so that it can be destroyed halfway through the test, while its copies
  // live on.
  std::optional<FigFont> original = readFigFont("standard", text).value();
  const FigFont copied(*original);
  // Starts as a different font of height 1, so the assignment has to replace the header and the
  // tables, not just fill an empty object.
  FigFont assigned = readEngineFont("flf2a$ 1 1 9 0 0", 1, {});
  assigned = *original;
  // Taken before the reset and afterwards only compared, never read through, because the cells it
  // points to are gone by then.
  const char8_t* const originalCells = original->asciiCells().data();
  original.reset();
  EXPECT_EQ(allRows(copied), expected);
  EXPECT_EQ(allRows(assigned), expected);
  // The copies were made while the original was alive, so the same address here could only mean
  // that they shared its table.
  EXPECT_NE(copied.asciiCells().data(), originalCells);
  EXPECT_NE(copied.asciiCells().data(), assigned.asciiCells().data());

  const FigFont builtin = builtinFigFont("standard").value();
  FigFont shared = builtin;
  EXPECT_EQ(shared.asciiCells().data(), builtin.asciiCells().data());
  EXPECT_EQ(allRows(shared), expected);
  const FigFont& alias = shared;
  // An assignment that released its own tables before copying from the source would lose the rows
  // here. Going through `alias` keeps compilers from warning about a plain self-assignment.
  shared = alias;  // assigned to itself
  EXPECT_EQ(allRows(shared), expected);

  const char8_t* const copiedCells = copied.asciiCells().data();
  // A fresh copy of `copied`, so moving it away in the next line leaves `copied` whole.
  FigFont fromCopy(FigFont{copied});
  FigFont taken(std::move(fromCopy));
  EXPECT_EQ(allRows(taken), expected);
  // What the move left: a font not read.
  EXPECT_TRUE(fromCopy.glyphs().empty());
  // Reading a moved-from font is intended here: after a move the class must answer like an empty
  // font, with no height, no glyphs and lookups that give null, and must not point into tables
  // that now belong to another font.
  EXPECT_EQ(fromCopy.height(), 0u);
  EXPECT_FALSE(fromCopy.hasAsciiCells());
  EXPECT_EQ(fromCopy.find(U'A'), nullptr);
  // The tables of `taken` were made for `fromCopy`, so they can't lie where those of `copied` do.
  EXPECT_NE(taken.asciiCells().data(), copiedCells);
  const char8_t* const takenCells = taken.asciiCells().data();
  // Moves a font that owns its tables onto one that borrows the built-in ones. The unchanged
  // address in the next check shows that the cells were handed over and not copied.
  shared = std::move(taken);
  EXPECT_EQ(shared.asciiCells().data(), takenCells);
  EXPECT_EQ(allRows(shared), expected);
  // The way back: a font that now owns tables is assigned a borrowing one and must end up sharing
  // the built-in cells again.
  shared = builtin;
  EXPECT_EQ(shared.asciiCells().data(), builtin.asciiCells().data());
  EXPECT_EQ(allRows(shared), expected);

  // Taken apart, a borrowed font changes a copy of the tables it borrowed, never theirs.
  const FigFont characters = testing::withCharacterCellsOnly(builtin);
  EXPECT_FALSE(characters.hasAsciiCells());
  EXPECT_EQ(allRows(characters), expected);
  EXPECT_TRUE(builtin.hasAsciiCells());
  // Fetches the built-in font anew, so a change made to the constant tables themselves would show
  // up even if `builtin` still looked right.
  EXPECT_EQ(allRows(builtinFigFont("standard").value()), expected);
}

TEST(FigFontReader, CodeTagsInEveryBase) {
  const FigFont font = readEngineFont("flf2a$ 1 1 9 0 0", 1, {},
                                      {{"256 decimal", {"d"}},
                                       {"0400 octal 256", {"o"}},  // a later glyph replaces
                                       {"0x101 hexadecimal", {"x"}},
                                       {"0X102", {"X"}},
                                       {"-5 a negative tag", {"n"}},
                                       {"4294967291 the same 32 bits, unsigned", {"p"}},
                                       {"  +0x1F600  leading blanks", {"e"}}});
  // 0400 is octal, 4 * 64 = 256, so it names the same code as the first tag and its "o" takes the
  // place of "d".
  EXPECT_EQ(rowsOf(font, 256), (std::vector<std::u32string>{U"o"}));
  EXPECT_EQ(rowsOf(font, 257), (std::vector<std::u32string>{U"x"}));
  EXPECT_EQ(rowsOf(font, 258), (std::vector<std::u32string>{U"X"}));
  EXPECT_EQ(rowsOf(font, 0x1F600), (std::vector<std::u32string>{U"e"}));
  // A control file's translation to -5 reaches the glyph tagged -5, as in FIGlet.
  EXPECT_EQ(rowsOf(font, static_cast<char32_t>(static_cast<std::uint32_t>(-5))),
            (std::vector<std::u32string>{U"n"}));
  // Codes are listed as 64-bit values. That keeps -5 and 4294967291 apart, though both are the
  // same char32_t; a lookup by that character gives the glyph tagged -5, as checked above.
  const std::vector<std::int64_t> codes = font.codes();
  EXPECT_EQ(codes.front(), -5);
  EXPECT_EQ(codes.back(), 4294967291);
  // 102 required glyphs are the 95 printable ASCII characters and the seven after them. Seven tags
  // add only six codes, because 256 comes twice.
  EXPECT_EQ(codes.size(), 102u + 6u);
}

// Glyphs are ordered by code however their tags came: those above 255 last and rising (copied
// at once), rising but with a Latin-1 tag after them, out of order, and a code read twice.
TEST(FigFontReader, GlyphsAreOrderedByCodeHoweverTagsCome) {
  const std::vector<std::vector<std::pair<std::string, testing::Rows>>> orders = {
      {{"160", {"a"}}, {"300", {"b"}}, {"301", {"c"}}},
      {{"300", {"b"}}, {"160", {"a"}}, {"301", {"c"}}},
      {{"301", {"c"}}, {"160", {"a"}}, {"300", {"b"}}},
      {{"300", {"x"}}, {"301", {"c"}}, {"160", {"a"}}, {"300", {"b"}}}};
  for (const auto& tags : orders) {
    SCOPED_TRACE(tags.front().first + " first, " + std::to_string(tags.size()) + " tags");
    const FigFont font = readEngineFont("flf2a$ 1 1 9 0 0", 1, {}, tags);
    const std::vector<std::int64_t> codes = font.codes();
    EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
    // Three added codes in every order, also in the last, where 300 is tagged twice; the later
    // glyph, "b", must be the one that stays.
    EXPECT_EQ(codes.size(), 102u + 3u);
    EXPECT_EQ(rowsOf(font, 160), (std::vector<std::u32string>{U"a"}));
    EXPECT_EQ(rowsOf(font, 300), (std::vector<std::u32string>{U"b"}));
    EXPECT_EQ(rowsOf(font, 301), (std::vector<std::u32string>{U"c"}));
  }
  // More than a few out of order, falling, one of them read twice.
  std::vector<std::pair<std::string, testing::Rows>> falling = {{"330", {"x"}}};
  // With the entry above, 21 tags for the 20 codes from 320 to 339. Each is drawn as a letter from
  // a to t by its remainder, so the "x" of the first 330 can't be mistaken for a later glyph.
  for (int code = 339; code >= 320; --code) {
    falling.emplace_back(std::to_string(code),
                         testing::Rows{std::string(1, static_cast<char>('a' + code % 20))});
  }
  const FigFont font = readEngineFont("flf2a$ 1 1 9 0 0", 1, {}, falling);
  const std::vector<std::int64_t> codes = font.codes();
  EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
  EXPECT_EQ(codes.size(), 102u + 20u);
  // 330 % 20 is 10, and 'a' + 10 is 'k': the second glyph for 330 has replaced the "x".
  EXPECT_EQ(rowsOf(font, 330), (std::vector<std::u32string>{U"k"}));
  EXPECT_EQ(rowsOf(font, 339), (std::vector<std::u32string>{U"t"}));
}

// Negative tags come first, ordered apart from the others: after them, falling, read twice, and
// with tags above 255 in order or not.
TEST(FigFontReader, NegativeTagsAreOrderedFirstHoweverTheyCome) {
  const std::vector<std::vector<std::pair<std::string, testing::Rows>>> orders = {
      {{"300", {"b"}}, {"-4", {"x"}}, {"-6", {"n"}}, {"-4", {"m"}}},
      {{"-4", {"m"}}, {"160", {"a"}}, {"300", {"b"}}, {"-6", {"n"}}},
      {{"-6", {"n"}}, {"301", {"c"}}, {"-4", {"m"}}, {"300", {"b"}}},
      // As many after the last Latin-1 tag as there are above 255, one of them negative.
      {{"300", {"b"}}, {"-4", {"m"}}, {"160", {"a"}}, {"301", {"c"}}, {"-6", {"n"}}}};
  // Wraps the code into 32 unsigned bits, the form in which find takes a negative tag: -4 becomes
  // 4294967292.
  const auto negative = [](std::int32_t code) {
    return static_cast<char32_t>(static_cast<std::uint32_t>(code));
  };
  for (const auto& tags : orders) {
    SCOPED_TRACE(tags.front().first + " first");
    const FigFont font = readEngineFont("flf2a$ 1 1 9 0 0", 1, {}, tags);
    const std::vector<std::int64_t> codes = font.codes();
    EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
    // Stops the test before codes[0] and codes[1] are read from a list that is too short.
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[0], -6);
    EXPECT_EQ(codes[1], -4);
    EXPECT_EQ(rowsOf(font, negative(-6)), (std::vector<std::u32string>{U"n"}));
    EXPECT_EQ(rowsOf(font, negative(-4)), (std::vector<std::u32string>{U"m"}));
    EXPECT_EQ(rowsOf(font, 300), (std::vector<std::u32string>{U"b"}));
    // The two negative codes take places 0 and 1, so the space, code 32 and the lowest of the
    // rest, must be the third glyph.
    EXPECT_EQ(font.find(U' '), &font.glyphs()[2]);
  }
}

TEST(FigFontReader, TheSevenCharactersAfterTildeAreRequired) {
  // 196 and 223 are given as required glyphs, which have no tag line: the reader knows their codes
  // only from their place after "~".
  const FigFont font = readEngineFont("flf2a$ 1 1 9 0 0", 1, {{196, {"Ae"}}, {223, {"ss"}}});
  EXPECT_EQ(rowsOf(font, 196), (std::vector<std::u32string>{U"Ae"}));
  EXPECT_EQ(rowsOf(font, 223), (std::vector<std::u32string>{U"ss"}));
  // 197 lies between the two codes above but is not one of the seven, so without a tag the font
  // has no glyph for it.
  EXPECT_EQ(font.find(197), nullptr);
}

TEST(FigFontReader, GlyphZeroIsTheMissingGlyph) {
  const FigFont without = readEngineFont("flf2a$ 1 1 9 0 0", 1, {});
  EXPECT_EQ(without.missingGlyph(), nullptr);
  const FigFont with = readEngineFont("flf2a$ 1 1 9 0 0", 1, {}, {{"0 missing", {"?"}}});
  ASSERT_NE(with.missingGlyph(), nullptr);
  // The missing glyph is an ordinary one with code 0, so looking up character 0 finds it too.
  EXPECT_EQ(rowsOf(with, 0), (std::vector<std::u32string>{U"?"}));
}

TEST(FigFontReader, ReadingStopsAtATagThatIsNoNumberOrMinusOne) {
  for (const std::string stop : {"not a number", "-1 reserved"}) {
    SCOPED_TRACE(stop);
    // The tags around the stop are both valid. The one before it is kept, the one after it is
    // never reached, and the font still loads instead of being refused.
    const FigFont font =
        readEngineFont("flf2a$ 1 1 9 0 0", 1, {}, {{"300", {"a"}}, {stop, {"b"}}, {"301", {"c"}}});
    EXPECT_NE(font.find(300), nullptr);
    EXPECT_EQ(font.find(301), nullptr);
  }
}

TEST(FigFontReader, AFontThatEndsEarlyLoadsWhatItHas) {
  // At two rows a glyph, this holds the space and "!" whole, then one row of the third glyph. The
  // text ends there.
  const std::string text = "flf2a$ 2 1 9 0 0\n$@\n$@@\n!!@\n!!@@\n\"@\n";
  const FigFont font = readFigFont("short", text).value();
  EXPECT_NE(font.find(U'!'), nullptr);
  EXPECT_EQ(font.find(U'"'), nullptr);  // cut short: left out
  EXPECT_EQ(font.find(U'A'), nullptr);
}

TEST(FigFontReader, UTF8RowsAndBytesThatAreNot) {
  // flf rows are read as UTF-8; a byte outside any sequence is kept as a raw byte.
  FigFont font =
      readEngineFont("flf2a$ 1 1 9 0 0", 1, {{U'!', {"\xE2\x96\x84x"}}, {U'"', {"a\x81"}}});
  // The four bytes become two cells: E2 96 84 is one character, U+2584, and x is the other.
  EXPECT_EQ(rowsOf(font, U'!'), (std::vector<std::u32string>{U"\u2584x"}));
  // 0x81 can only continue a UTF-8 sequence and none was begun, so it is kept as kRawByteBase +
  // 0x81, which can't be confused with the character U+0081.
  EXPECT_EQ(rowsOf(font, U'"'),
            (std::vector<std::u32string>{std::u32string{U'a', kRawByteBase + 0x81}}));
  // A NUL byte ends a row, as in FIGlet: the endmark is then the last byte before it.
  font = readEngineFont("flf2a$ 1 1 9 0 0", 1, {{U'!', {std::string("ab\0cd", 5)}}});
  // The length 5 is what carries the NUL into the string. The endmark the fixture adds comes after
  // the NUL and is lost with the rest, so b counts as the endmark and only "a" is left.
  EXPECT_EQ(rowsOf(font, U'!'), (std::vector<std::u32string>{U"a"}));
}

TEST(FigFontReader, TOIletFontsHaveAUTF8Hardblank) {
  const FigFont font =
      readEngineFont("tlf2a\xC2\xA4 1 1 9 0 0", 1, {{U'!', {"\xC2\xA4\xE2\x94\x80"}}});
  EXPECT_EQ(font.header.format, FontFormat::kTlf2);
  // The two bytes C2 A4 are read as one character. Taken as a single byte, the hardblank would
  // leave A4 in front of the height.
  EXPECT_EQ(font.header.hardblank, U'\u00A4');
  EXPECT_EQ(rowsOf(font, U'!'), (std::vector<std::u32string>{U"\u00A4\u2500"}));
}

TEST(FigFontReader, Refusals) {
  // One byte over the limit, the shortest line that must be refused.
  const std::string tooLong(kMaxFigFontLineBytes + 1, 'x');
  const struct {
    std::string what;
    std::string text;
    ErrorKind kind;
    std::string message;
  } cases[] = {
      {"empty", "", ErrorKind::kBadFont,
       "font \"f\" line 1: no header line (\"flf2a\" or \"tlf2a\" and the font's numbers)"},
      {"html", "<html><body>flf2a</body></html>\n", ErrorKind::kBadFont,
       "font \"f\" line 1: no header line (\"flf2a\" or \"tlf2a\" and the font's numbers)"},
      {"utf-16",
       std::string("\xFF\xFE"
                   "f\0l\0f\0",
                   8),
       ErrorKind::kBadFont,
       "font \"f\" line 1: no header line (\"flf2a\" or \"tlf2a\" and the font's numbers)"},
      {"few numbers", "flf2a$ 5 4 3\n", ErrorKind::kBadFont,
       "font \"f\" line 1: the header has 3 of the five numbers it needs (height, baseline, "
       "maximum length, old layout, comment lines)"},
      {"height 0", "flf2a$ 0 1 3 0 0\n", ErrorKind::kBadFont,
       "font \"f\" line 1: height 0 is outside 1 to 1024"},
      {"height too big", "flf2a$ 1025 1 3 0 0\n", ErrorKind::kBadFont,
       "font \"f\" line 1: height 1025 is outside 1 to 1024"},
      {"negative height", "flf2a$ -3 1 3 0 0\n", ErrorKind::kBadFont,
       "font \"f\" line 1: height -3 is outside 1 to 1024"},
      {"long line", "flf2a$ 1 1 3 0 0\n" + tooLong + "\n", ErrorKind::kBadFont,
       "font \"f\" line 2: a line is longer than the 65536 bytes a font line may have"},
      {"long comment", "flf2a$ 1 1 3 0 1\n" + tooLong + "\n", ErrorKind::kBadFont,
       "font \"f\" line 2: a line is longer than the 65536 bytes a font line may have"},
  };
  // Messages are compared whole, line number included, so a change of wording in the reader has to
  // be made here as well. The overlong comment line shows that the limit holds for comments too,
  // not just for glyph rows.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Result<FigFont> font = readFigFont("f", c.text);
    ASSERT_FALSE(font.ok());
    EXPECT_EQ(font.error().kind, c.kind);
    EXPECT_EQ(font.error().message, c.message);
  }
}

TEST(FigFontReader, TextOverTheSizeLimitIsRefusedAndTheLimitCanBeRaised) {
  const std::string text = engineFont("flf2a$ 1 1 9 0 0", 1, {});
  // The limit is inclusive: one byte less than the text's size refuses it, exactly its size lets
  // it through. The refusal has a kind of its own, kTooLarge, so callers can tell it from a
  // malformed font.
  const Result<FigFont> refused = readFigFont("big", text, ReadLimits{text.size() - 1});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().kind, ErrorKind::kTooLarge);
  EXPECT_EQ(refused.error().message, "font \"big\": its text has " + std::to_string(text.size()) +
                                         " bytes, over the limit of " +
                                         std::to_string(text.size() - 1));
  EXPECT_TRUE(readFigFont("big", text, ReadLimits{text.size()}).ok());
}

TEST(FigFontReader, EveryBuiltInFontLoadsWithItsOwnSpace) {
  for (const char* name : {"standard", "mnemonic", "banner", "ivrit", "term", "cosmic"}) {
    SCOPED_TRACE(name);
    const Result<FigFont> font = builtinFigFont(name);
    ASSERT_TRUE(font.ok()) << font.error().message;
    EXPECT_NE(font->find(U' '), nullptr);
    // 95 is the number of printable ASCII characters, space to "~".
    EXPECT_GE(font->glyphs().size(), 95u);
  }
  EXPECT_EQ(builtinFigFont("no such font").error().kind, ErrorKind::kNotFound);
}

// A font brought as a file: found by name along the search path, unwrapped, read;
// refusals name the file.
TEST(LoadFigFont, FindsUnwrapsAndReadsAFontFile) {
  const testing::TemporaryFolder temporary;
  const std::filesystem::path& folder = temporary.path();
  // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
  // before a font is loaded from the folder.
  const auto write = [&](const std::string& file, const testing::Bytes& bytes) {
    std::ofstream(folder / file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  };
  write("zipped.flf", testing::gzipOf(engineFont("flf2a$ 2 2 4 0 0", 2, {{U'H', {"|-|", "| |"}}})));
  write("broken.flf", testing::bytesOf("<html><body>not a font</body></html>\n"));
  const std::filesystem::path searchPath[] = {folder};

  const Result<FigFont> font = loadFigFont("zipped", searchPath);
  ASSERT_TRUE(font.ok()) << font.error().message;
  // The search was for "zipped" alone; the loader added ".flf", and the font is named after the
  // full path at which it was found.
  EXPECT_EQ(font->name, (folder / "zipped.flf").string());
  EXPECT_EQ(rowsOf(*font, U'H'), (std::vector<std::u32string>{U"|-|", U"| |"}));

  const Result<FigFont> missing = loadFigFont("absent", searchPath);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().kind, ErrorKind::kNotFound);
  const Result<FigFont> broken = loadFigFont("broken", searchPath);
  ASSERT_FALSE(broken.ok());
  // The file was found but could not be read as a font, so the kind differs from that of the
  // absent one.
  EXPECT_EQ(broken.error().kind, ErrorKind::kBadFont);
  EXPECT_NE(broken.error().message.find("broken.flf"), std::string::npos) << broken.error().message;
}

TEST(DefaultLayout, FromTheHeader) {
  using enum AxisMode;
  // In the full layout the low bits are horizontal and the high ones vertical. 24463 is 15 + 128 +
  // 7936 + 16384: horizontal rules 15 with smushing, vertical rules 7936 / 256 = 31 with smushing.
  // 64 + 3 is horizontal fitting with rules 3, and 128 + 8192 + 512 is universal smushing across
  // with vertical fitting and rule 512 / 256 = 2.
  const struct {
    int oldLayout;
    // Absent and 0 are different: with an old layout of 0, no full layout gives fitting, while a
    // full layout of 0 gives full size.
    std::optional<int> fullLayout;
    // Expected when no interpretation is passed. Its vertical half stays at the default in every
    // case, even where the full layout sets vertical bits.
    LayoutModes figlet;
    LayoutModes standardText;
  } cases[] = {
      {-1, std::nullopt, {{kFullSize, 0}, {}}, {{kFullSize, 0}, {}}},
      {0, std::nullopt, {{kFitting, 0}, {}}, {{kFitting, 0}, {}}},
      {15, std::nullopt, {{kSmushing, 15}, {}}, {{kSmushing, 15}, {}}},
      // 32 alone: FIGlet 2.2.5 keeps rules 1 to 5 only, so it smushes universally.
      {32, std::nullopt, {{kSmushing, 0}, {}}, {{kSmushing, 32}, {}}},
      {63, std::nullopt, {{kSmushing, 31}, {}}, {{kSmushing, 63}, {}}},
      // The full layout field alone counts when present.
      {-1, 24463, {{kSmushing, 15}, {}}, {{kSmushing, 15}, {kSmushing, 31}}},
      {15, 64 + 3, {{kFitting, 3}, {}}, {{kFitting, 3}, {}}},
      {0, 0, {{kFullSize, 0}, {}}, {{kFullSize, 0}, {}}},
      {0, 128 + 8192 + 512, {{kSmushing, 0}, {}}, {{kSmushing, 0}, {kFitting, 2}}},
  };
  for (const auto& c : cases) {
    // -99 stands for an absent full layout in the trace only; it never reaches the header.
    SCOPED_TRACE(std::to_string(c.oldLayout) + " " + std::to_string(c.fullLayout.value_or(-99)));
    FontHeader header;
    header.oldLayout = c.oldLayout;
    header.fullLayout = c.fullLayout;
    EXPECT_EQ(defaultLayout(header), c.figlet);
    EXPECT_EQ(defaultLayout(header, Interpretation::kStandardText), c.standardText);
  }
}

}  // namespace
}  // namespace banner
