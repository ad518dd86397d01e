// Reading fonts: header attributes, glyph collection, store keys and the standard font.
#include "banner/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "banner/store.h"
#include "fixture_fonts.h"

namespace banner {
namespace {

using testing::lines;
using Rows = std::vector<std::string>;

// Copies the rows into strings, so that a whole entry can be compared with a literal list, its
// number of rows included.
Rows rowsOf(const font& f, std::size_t entry) {
  Rows rows;
  const GlyphTable::Glyph glyph = f.letters[entry];
  for (std::size_t r = 0; r < glyph.size(); ++r) rows.emplace_back(glyph[r]);
  return rows;
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failure
// the caller gets a default font, and its own checks go on against that.
font parse(std::string_view text) {
  Result<font> parsed = parseFont("fixture", std::string(text));
  EXPECT_TRUE(parsed.ok());
  return parsed ? std::move(parsed).value() : font{};
}

TEST(ParseFont, DataWithoutAHeaderKeepsZeroAttributesAndOneEmptyEntry) {
  // A header counts only at the very start of a line, so a leading space or a byte order mark
  // hides it. The mark is a separate literal because the "f" after it would otherwise be read as
  // part of the last hex escape.
  for (const std::string_view text : {"", "no header\nat all@@\n", " flf2a$ 6 5\n",
                                      "\xef\xbb\xbf"
                                      "flf2a$ 6 5\nx@@\n"}) {
    SCOPED_TRACE(text);
    const font f = parse(text);
    EXPECT_EQ(f.height, 0);
    EXPECT_EQ(f.baseline, 0);
    EXPECT_EQ(f.hardblank, 0);
    EXPECT_FALSE(f.reverse);
    ASSERT_EQ(f.letters.size(), 1u);
    EXPECT_TRUE(f.letters[0].empty());
  }
}

// Only the first header sets the attributes. The later one ends in two endmarks, so it closes
// entry 1 as its second row, and the height stays 2.
TEST(ParseFont, SkipsLinesBeforeTheFirstHeaderAndReadsALaterOneAsAGlyphRow) {
  const font f = parse(lines({"junk", "flf2a# 2 1", "space@", "space@@", "a@", "flf2a$ 9 9@@"}));
  EXPECT_EQ(f.height, 2);
  EXPECT_EQ(f.hardblank, '#');
  ASSERT_EQ(f.letters.size(), 3u);
  EXPECT_EQ(rowsOf(f, 1), (Rows{"a", "flf2a$ 9 9"}));
}

// Entry 0 is made from the height alone, with two blanks for each row. Everything up to the first
// glyph end, here the comment and the "$$" rows, is dropped as the file's own space.
TEST(ParseFont, EntryZeroIsTheBuiltInSpaceAndTheFilesOwnSpaceIsDropped) {
  const font f =
      parse(lines({"flf2a$ 3 2 8 -1 1", "comment", "$$@", "$$@", "$$@@", "!@", "!@", "!@@"}));
  EXPECT_EQ(rowsOf(f, 0), (Rows{"  ", "  ", "  "}));
  EXPECT_EQ(rowsOf(f, 1), (Rows{"!", "!", "!"}));
  ASSERT_EQ(f.letters.size(), 3u);
  EXPECT_TRUE(f.letters[2].empty());  // the closing entry
}

// The height does not limit the rows of an entry; only a doubled endmark closes it. Entry 1
// therefore holds four rows at height 2, and "b##" closes it just as "@@" would. The tail never
// meets a doubled endmark and stays in the closing entry.
TEST(ParseFont, GlyphEndLinesOpenEntriesAndLaterLinesFallToTheClosingEntry) {
  const font f = parse(lines({"flf2a$ 2 2", "s@", "s@@", "a@", "", "x", "b##", "tail1", "tail2@"}));
  ASSERT_EQ(f.letters.size(), 3u);
  // Ordinary rows lose one byte whatever it is; a one-byte or empty line gives an empty row.
  EXPECT_EQ(rowsOf(f, 1), (Rows{"a", "", "", "b"}));
  EXPECT_EQ(rowsOf(f, 2), (Rows{"tail", "tail2"}));
}

// As when a file without a space glyph ends its comments with "@@": "!" lands on entry 1.
TEST(ParseFont, ACommentEndingLikeAGlyphOpensAnEntry) {
  // Without the "@@" on the comment, the "!" rows would be dropped as the file's space and every
  // later glyph would sit one entry too low. The first field, "flf2", has no hardblank character,
  // which gives a blank.
  const font f = parse(lines({"flf2 2 2 8 -1 1", "comment@@", "!@", "!@@", "\"@", "\"@@"}));
  EXPECT_EQ(f.hardblank, ' ');
  ASSERT_EQ(f.letters.size(), 4u);
  EXPECT_EQ(rowsOf(f, 1), (Rows{"!", "!"}));
  EXPECT_EQ(rowsOf(f, 2), (Rows{"\"", "\""}));
}

// At height 1 a single "@", "#" or "$" ends a glyph, and just one byte is cut. A doubled mark
// therefore leaves one behind: "b@@" becomes "b@".
TEST(ParseFont, HeightOneTestsOneEndmarkAndKeepsTheSecondOfTwo) {
  const font f = parse(lines({"flf2a$ 1 1", "s@", "a@", "b@@", "", "c#", "d$$"}));
  ASSERT_EQ(f.letters.size(), 6u);
  EXPECT_EQ(rowsOf(f, 1), Rows{"a"});
  EXPECT_EQ(rowsOf(f, 2), Rows{"b@"});
  EXPECT_EQ(rowsOf(f, 3), (Rows{"", "c"}));  // an empty line is never a glyph end
  EXPECT_EQ(rowsOf(f, 4), Rows{"d$"});
}

// "six" reads as 0, so entry 0 gets no rows. The single-endmark rule belongs to height 1 alone, so
// "a@" does not end the glyph here and "a@@" does.
TEST(ParseFont, ANonNumericHeightGivesNoSpaceRowsButDoubledEndmarksStillEndGlyphs) {
  const font f = parse(lines({"flf2a$ six 5", "s@@", "a@", "a@@"}));
  EXPECT_EQ(f.height, 0);
  EXPECT_EQ(f.baseline, 5);
  ASSERT_EQ(f.letters.size(), 3u);
  EXPECT_TRUE(f.letters[0].empty());
  EXPECT_EQ(rowsOf(f, 1), (Rows{"a", "a@"}));  // a height below 2 cuts one byte off an end
}

TEST(ParseFont, CarriageReturnLineEndsReadLikeLineFeeds) {
  const std::string unix = testing::printableFont("flf2a$ 3 2", 3);
  std::string dos;
  for (const char c : unix) dos += c == '\n' ? std::string("\r\n") : std::string(1, c);
  dos.pop_back();  // the last line has no line end at all
  dos.pop_back();
  EXPECT_EQ(parse(dos), parse(unix));
}

TEST(ParseFont, TwoParsesAreEqualAndAnOverlongLineEndsTheReading) {
  const std::string text = testing::printableFont("flf2a$ 2 2", 2);
  EXPECT_EQ(parse(text), parse(text));
  // The long line stops the reading without an error. The "a@@" after it is never seen, so entry 1
  // is left open with its one row and no further entry is added.
  const font cut = parse(lines({"flf2a$ 2 2", "s@", "s@@", "a@", std::string(70000, 'x'), "a@@"}));
  ASSERT_EQ(cut.letters.size(), 2u);
  EXPECT_EQ(rowsOf(cut, 1), Rows{"a"});
}

// The limit is inclusive: 1024 passes and 1025 does not. Entry 0 gets as many rows as the header
// asks for, so the limit also bounds what a single header line can make the reader build. A
// negative height is accepted and gives no rows.
TEST(ParseFont, RefusesAHeightBeyondTheLimit) {
  const Result<font> tall = parseFont("tall", "flf2a$ 1025 1\n");
  ASSERT_FALSE(tall.ok());
  EXPECT_EQ(tall.error().message,
            "font \"tall\": height 1025 is more than the 1024 rows a font may have");
  EXPECT_TRUE(parseFont("tall", "flf2a$ 1024 1\n").ok());
  EXPECT_TRUE(parseFont("negative", "flf2a$ -5 1\n").value().letters[0].empty());
}

TEST(LoadFont, TheEmptyNameIsStandardWithItsKnownTable) {
  const font f = newFont("");
  EXPECT_EQ(f.name, "standard");
  EXPECT_EQ(f.height, 6);
  EXPECT_EQ(f.baseline, 5);
  EXPECT_EQ(f.hardblank, '$');
  EXPECT_FALSE(f.reverse);
  ASSERT_EQ(f.letters.size(), 332u);
  for (std::size_t entry = 0; entry < f.letters.size(); ++entry) {
    // Entries 0 to 101 are the 95 printable ASCII glyphs and the 7 extra ones, with 6 rows each.
    // Later glyphs are preceded by a line with their code, which is kept as a first row and makes
    // 7. Entry 331 is the empty closing one.
    const std::size_t expected = entry <= 101 ? 6 : entry <= 330 ? 7 : 0;
    ASSERT_EQ(f.letters[entry].size(), expected) << "entry " << entry;
  }
  EXPECT_EQ(rowsOf(f, 0), Rows(6, "  "));
  EXPECT_EQ(rowsOf(f, 'H' - 32)[0], "  _   _ ");
  // The code line loses its last byte like any ordinary row, so "SPACE" ends as "SPAC".
  EXPECT_EQ(f.letters[102][0], "160  NO-BREAK SPAC");
  EXPECT_EQ(newFont("standard"), f);
}

// The store key is the name placed under "fonts/", given ".flf" and then cleaned as a path, with a
// backslash looked up as a slash. The font keeps the name as it was asked for, not the cleaned
// one.
TEST(LoadFont, NamesThatCleanUpToTheStandardKeyLoadItAndKeepTheirName) {
  const font standard = newFont("standard");
  for (const std::string_view name :
       {"/standard", "./standard", "x/../standard", "//standard", "../fonts\\standard"}) {
    SCOPED_TRACE(name);
    Result<font> loaded = loadFont(name);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    EXPECT_EQ(loaded.value().name, name);
    EXPECT_EQ(loaded.value().letters, standard.letters);
  }
}

// The message shows the cleaned key: "../standard" climbs out of "fonts/" and leaves
// "standard.flf". Case matters, ".flf" is added even to a name that has it, and quotes, line feeds
// and percent signs appear unchanged. A backslash is also shown as typed.
TEST(LoadFont, NamesOutsideTheStoreFailWithTheKeyAsked) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"nosuch", "Asset fonts/nosuch.flf not found"},
      {"../standard", "Asset standard.flf not found"},
      {"Standard", "Asset fonts/Standard.flf not found"},
      {"standard.flf", "Asset fonts/standard.flf.flf not found"},
      {"sub\\standard", "Asset fonts/sub\\standard.flf not found"},
      {"a\"b\n%s%v%q", "Asset fonts/a\"b\n%s%v%q.flf not found"},
  };
  for (const auto& [name, message] : cases) {
    const Result<font> loaded = loadFont(name);
    ASSERT_FALSE(loaded.ok()) << name;
    EXPECT_EQ(loaded.error().message, message);
  }
}

// newFont returns a bare font and has no way to hand back an error, so it ends the process. The
// death test runs the call in a child process and checks its exit status and standard error.
TEST(NewFontDeathTest, AStoreFailureEndsTheProcessWithPanicAndStatusTwo) {
  EXPECT_EXIT(newFont("nosuch"), ::testing::ExitedWithCode(2),
              "^panic: Asset fonts/nosuch.flf not found\n");
}

}  // namespace
}  // namespace banner

namespace banner {
namespace {

TEST(CharacterMap, MapsPrintableAsciiOntoTheEntriesTheTableHas) {
  const font full = parseFont("full", testing::printableFont("flf2a$ 1 1", 1)).value();
  EXPECT_EQ(full.characters.glyphFor(U' '), 0u);
  EXPECT_EQ(full.characters.glyphFor(U'A'), static_cast<std::size_t>('A' - 32));
  EXPECT_EQ(full.characters.glyphFor(U'~'), 94u);
  // The first two codes lie just outside either end of the printable range, 0x20 to 0x7E.
  for (const char32_t outside : {U'\x1f', U'\x7f', U'\u00e9', U'\U0001f600'}) {
    EXPECT_EQ(full.characters.glyphFor(outside), CharacterMap::kNoGlyph);
  }
  // Three entries (the space, "!" and the closing one) map " " to "\"" and nothing after.
  const font shortTable = parseFont("short", "flf2a$ 1 1\n!@\n\"@\n").value();
  // An entry is the code less 32, valid only below the table's size: 34 - 32 = 2 fits a table of
  // three, while 35 - 32 = 3 does not.
  EXPECT_EQ(shortTable.characters.glyphFor(U'"'), 2u);
  EXPECT_EQ(shortTable.characters.glyphFor(U'#'), CharacterMap::kNoGlyph);
  EXPECT_EQ(parseFont("empty", "").value().characters.glyphFor(U' '), 0u);
}

TEST(BuiltinFontNames, AreTheCatalogueInByteOrder) {
  const std::vector<std::string_view> names = builtinFontNames();
  // The count is fixed, so adding or removing a built-in font means changing it here.
  ASSERT_EQ(names.size(), 149u);
  EXPECT_TRUE(std::ranges::is_sorted(names));
  EXPECT_NE(std::ranges::find(names, "standard"), names.end());
  EXPECT_NE(std::ranges::find(names, "3-d"), names.end());
  for (const std::string_view name : names) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(isBuiltinFont(name));
    EXPECT_TRUE(loadFont(name).ok());
  }
  // Only a plain name counts, though loadFont cleans a path up into a store key.
  for (const std::string_view other :
       {"", "Standard", "fonts/standard", "x/../standard", "standard.flf", "standard/"}) {
    EXPECT_FALSE(isBuiltinFont(other)) << other;
  }
}

}  // namespace
}  // namespace banner
