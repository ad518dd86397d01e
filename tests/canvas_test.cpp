// The output layer's canvas and colours: rows into cells, wide characters and marks, writing into
// cells, size limits, and colours read from names and values.
#include "banner/canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "banner/colour.h"
#include "banner/exporter.h"
#include "banner/figfont.h"
#include "canvas_access.h"
#include "colour_match.h"
#include "output_fixture.h"

namespace banner {
namespace {

using testing::canvasOf;
using testing::characters;

// Pins down how text becomes cells and how cells become text again, then how colours are read and
// matched. The canvas tests build one from rows, from a whole text or blank, look at single cells
// or at rows of characters, and often export it to see that nothing was lost. Wide characters,
// combining marks and undecodable bytes get the closest attention, since there one cell is not one
// byte. The colour tests go from names and values to pairs and then to the nearest entry of a
// smaller palette.
TEST(Canvas, RowsBecomeARectangleWithTheirLaidOutWidths) {
  const Canvas canvas = canvasOf({"ab", "", "cdef"});
  EXPECT_EQ(canvas.width(), 4u);
  EXPECT_EQ(canvas.height(), 3u);
  EXPECT_EQ(canvas.rowWidth(0), 2u);
  EXPECT_EQ(canvas.rowWidth(1), 0u);
  EXPECT_EQ(canvas.rowWidth(2), 4u);
  EXPECT_EQ(characters(canvas), (std::vector<std::string>{"ab  ", "    ", "cdef"}));
  EXPECT_EQ(canvas.at(3, 0), Cell{});  // padding: a blank of the default style
  // The export stops each row at its own laid-out width, so the padding up to 4 cells is not
  // written.
  EXPECT_EQ(exportCanvas(canvas, ExportFormat::kText), "ab\n\ncdef\n");
}

TEST(Canvas, WideCharactersTakeTwoCellsAndMarksRideOnTheCellBefore) {
  // Row 0 takes 1 + 2 + 1 cells, which sets the width of 4. Row 1 takes 2, because both marks
  // share the cell of the "e".
  const Canvas canvas = canvasOf({"a\u65E5b", "e\u0301\u0323x", "\u0301y"});
  EXPECT_EQ(canvas.width(), 4u);
  EXPECT_EQ(canvas.rowWidth(1), 2u);
  EXPECT_EQ(canvas.at(1, 0).character, U'\u65E5');
  EXPECT_TRUE(canvas.at(2, 0).isContinuation());
  EXPECT_EQ(canvas.at(3, 0).character, U'b');
  EXPECT_EQ(canvas.at(0, 1).character, U'e');
  // Marks are kept in the order they came in the text.
  EXPECT_EQ(canvas.marks(canvas.at(0, 1)), U"\u0301\u0323");
  EXPECT_EQ(canvas.at(1, 1).character, U'x');
  // A mark with nothing before it holds a cell of its own.
  EXPECT_EQ(canvas.at(0, 2).character, U'\u0301');
  EXPECT_EQ(canvas.rowWidth(2), 2u);
  EXPECT_EQ(exportCanvas(canvas, ExportFormat::kText), "a\u65E5b\ne\u0301\u0323x\n\u0301y\n");
}

TEST(Canvas, BytesThatAreNotUtf8AreKeptAndWrittenBack) {
  // The canvas and the font reader each define this base; cells pass between them, so the two must
  // agree.
  static_assert(kCanvasRawByteBase == kRawByteBase);
  // Every byte that does not decode takes a cell of its own: FF, then C3 because "(" cannot
  // continue it, then E2 and 82 because the sequence is cut short. With "a" and "(" that makes 6.
  const std::string row = "a\xff\xc3(\xe2\x82";
  const Canvas canvas = canvasOf({row});
  EXPECT_EQ(canvas.width(), 6u);
  EXPECT_EQ(canvas.at(1, 0).character, kCanvasRawByteBase + 0xFF);
  EXPECT_EQ(canvas.at(2, 0).character, kCanvasRawByteBase + 0xC3);
  EXPECT_EQ(canvas.at(3, 0).character, U'(');
  EXPECT_EQ(exportCanvas(canvas, ExportFormat::kText), row + "\n");
  EXPECT_EQ(exportCanvas(canvas, ExportFormat::kUtf8), row + "\n");
}

TEST(Canvas, FromTextSplitsAtLineFeeds) {
  struct Case {
    std::string text;
    std::vector<std::string> rows;
  };
  // A line feed ends a row and does not start another, so "ab\ncd\n" and "ab\ncd" give the same
  // two rows, and an empty text gives none.
  const Case cases[] = {
      {"", {}},
      {"\n", {""}},
      {"ab\ncd\n", {"ab", "cd"}},
      {"ab\ncd", {"ab", "cd"}},
      {"\n\nx\n", {"", "", "x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Result<Canvas> canvas = Canvas::fromText(c.text);
    ASSERT_TRUE(canvas.ok());
    EXPECT_EQ(canvas->height(), c.rows.size());
    std::string joined;
    // The export ends every row with a line feed, even where the text had none after its last row.
    for (const std::string& row : c.rows) joined += row + "\n";
    EXPECT_EQ(exportCanvas(*canvas, ExportFormat::kText), joined);
  }
}

// fromRows copies ASCII rows straight into cells; write() decodes every character. Both must
// give the same cells.
TEST(Canvas, TheAsciiPathOfFromRowsEqualsWrite) {
  // The rows include control characters, an empty row and a short one, where a straight copy and a
  // decoding write could most easily differ.
  const std::vector<std::string> rows = {"  _   _ ", " | |_| |", " |  _  |", "\x01\x7f~ ", "", "x"};
  const Canvas fast = canvasOf(rows);
  Result<Canvas> plain = Canvas::blank(fast.width(), rows.size());
  ASSERT_TRUE(plain.ok());
  for (std::size_t y = 0; y < rows.size(); ++y) plain->write(0, y, rows[y]);
  // Must hold before the loop, since a flat index means the same cell in both canvases only when
  // their widths are equal.
  ASSERT_EQ(fast.width(), plain->width());
  for (std::size_t i = 0; i < fast.cells().size(); ++i) {
    EXPECT_EQ(fast.cells()[i], plain->cells()[i]) << "cell " << i;
  }
}

TEST(Canvas, WriteKeepsWideCharactersWhole) {
  struct Case {
    std::string what;
    std::string before;
    std::size_t x;
    std::string text;
    std::string after;
    std::size_t end;
  };
  // Overwriting one half of a wide character blanks its other half. In the first case "a" lands on
  // the right half in cell 1, so cell 0 becomes blank; "b" lands on the left half in cell 2, so
  // cell 3 becomes blank, giving " ab xy".
  const Case cases[] = {
      {"over the right half", "\u65E5\u672Cxy", 1, "ab", " ab xy", 3},
      {"over the left half", "\u65E5\u672Cxy", 2, "a", "\u65E5a xy", 3},
      {"a wide one over two halves", "\u65E5\u672Cxy", 1, "\u4E2D", " \u4E2D xy", 3},
      {"a wide one that does not fit stops", "abcde", 4, "x\u4E2D", "abcdx", 5},
      {"past the row's end", "abc", 3, "xyz", "abc", 3},
      {"a mark joins what is before x", "abc", 1, "\u0301z", "a\u0301zc", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas canvas = canvasOf({c.before});
    // The result is the column after the last cell written. A leading mark takes no cell, so
    // writing a mark and "z" at 1 ends at 2.
    EXPECT_EQ(canvas.write(c.x, 0, c.text), c.end);
    EXPECT_EQ(characters(canvas), std::vector<std::string>{c.after});
  }
}

TEST(Canvas, WriteSetsTheStyleAndIgnoresRowsPastTheCanvas) {
  Result<Canvas> canvas = Canvas::blank(3, 1);
  ASSERT_TRUE(canvas.ok());
  const Style red{Colour::palette(PaletteColour::kRed), Colour(), Attribute::kBold};
  EXPECT_EQ(canvas->write(0, 0, "a\u65E5", red), 3u);
  EXPECT_EQ(canvas->at(0, 0).style(), red);
  EXPECT_EQ(canvas->at(2, 0).style(), red);  // the continuation cell too
  // Row 1 does not exist in a canvas of height 1, so nothing is written and the row above stays as
  // it was.
  EXPECT_EQ(canvas->write(0, 1, "zzz", red), 0u);
  EXPECT_EQ(characters(*canvas), std::vector<std::string>{"a\u65E5"});
}

TEST(Canvas, SizesPastTheLimitAreRefused) {
  Result<Canvas> tooLarge = Canvas::blank(kMaxCanvasCells, 2);
  ASSERT_FALSE(tooLarge.ok());
  EXPECT_EQ(tooLarge.error().kind, ErrorKind::kTooLarge);
  EXPECT_NE(tooLarge.error().message.find("16777216"), std::string::npos);
  // SIZE_MAX times SIZE_MAX wraps around to 1, so a check on the bare product would let it
  // through.
  EXPECT_FALSE(Canvas::blank(SIZE_MAX, SIZE_MAX).ok());       // the product overflows
  // A false result means the size is accepted.
  EXPECT_FALSE(output::checkCanvasSize(kMaxCanvasCells, 1));  // at the limit, without 320 MiB
  // No columns means no cells, so the number of rows alone does not break the limit.
  EXPECT_TRUE(Canvas::blank(0, 1000).ok());
}

TEST(Canvas, MarksOfABadHandleAreNone) {
  Canvas canvas = canvasOf({"e\u0301"});
  Cell cell = canvas.at(0, 0);
  // A cell's marks value is a handle into its own canvas, and this canvas has nothing under 12345.
  // The lookup must answer with an empty view, as it does for 0, which stands for no marks.
  cell.marks = 12345;
  EXPECT_TRUE(canvas.marks(cell).empty());
  cell.marks = 0;
  EXPECT_TRUE(canvas.marks(cell).empty());
}

TEST(Colours, NamesAndValues) {
  using enum PaletteColour;
  struct Case {
    std::string text;
    Colour colour;
  };
  // Case, underscores and hyphens do not matter in names, and some colours have two names. A
  // three-digit value doubles each digit: #f80 is FF 88 00.
  const Case cases[] = {
      {"default", Colour()},
      {"black", Colour::palette(kBlack)},
      {"lightred", Colour::palette(kLightRed)},
      {"Light_Red", Colour::palette(kLightRed)},
      {"LIGHT-MAGENTA", Colour::palette(kLightMagenta)},
      {"brown", Colour::palette(kBrown)},
      {"yellow", Colour::palette(kYellow)},
      {"lightyellow", Colour::palette(kYellow)},
      {"grey", Colour::palette(kLightGray)},
      {"darkgrey", Colour::palette(kDarkGray)},
      {"#ff8800", Colour::rgb({0xFF, 0x88, 0x00})},
      {"#FF8800", Colour::rgb({0xFF, 0x88, 0x00})},
      {"#f80", Colour::rgb({0xFF, 0x88, 0x00})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Result<Colour> colour = parseColour(c.text);
    ASSERT_TRUE(colour.ok()) << colour.error().message;
    EXPECT_EQ(*colour, c.colour);
  }
  // Values need the # and exactly 3 or 6 hex digits; a letter outside ASCII must be refused like
  // any other unknown name.
  for (const std::string bad :
       {"", "purple", "#12345", "#ggg", "#1234567", "red\xc3\xa9", "ff8800"}) {
    SCOPED_TRACE(bad);
    Result<Colour> colour = parseColour(bad);
    ASSERT_FALSE(colour.ok());
    EXPECT_EQ(colour.error().kind, ErrorKind::kInvalidInput);
    EXPECT_NE(colour.error().message.find("unknown colour"), std::string::npos);
  }
  // Each name that paletteName gives must be one that parseColour reads back.
  for (int i = 0; i < kPaletteSize; ++i) {
    const auto palette = static_cast<PaletteColour>(i);
    EXPECT_EQ(*parseColour(paletteName(palette)), Colour::palette(palette));
  }
  EXPECT_EQ(paletteRgb(kBrown), (Rgb{0xAA, 0x55, 0x00}));
  // A palette colour carries no RGB value of its own and reports zeros here; paletteRgb is what
  // gives the real one.
  EXPECT_EQ(Colour::palette(kYellow).rgbValue(), Rgb{});
}

TEST(Colours, PairsAsPyfigletReadsThem) {
  const Colour red = Colour::palette(PaletteColour::kRed);
  const Colour blue = Colour::palette(PaletteColour::kBlue);
  struct Case {
    std::string text;
    ColourPair pair;
  };
  // An absent side is nullopt, which is different from "default", a colour that was actually asked
  // for.
  const Case cases[] = {
      {"red", {red, std::nullopt}},
      {"red:", {red, std::nullopt}},
      {"red:blue", {red, blue}},
      {":blue", {std::nullopt, blue}},
      {"default:#000000", {Colour(), Colour::rgb({})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Result<ColourPair> pair = parseColourPair(c.text);
    ASSERT_TRUE(pair.ok()) << pair.error().message;
    EXPECT_EQ(*pair, c.pair);
  }
  // At least one side must be named, every named side must be known, and a second colon is
  // refused.
  for (const std::string bad : {"", ":", "red:sky", "sky:red", "red:blue:green"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parseColourPair(bad).ok());
  }
}

TEST(Colours, NearestOfThePaletteAndOfXterms256) {
  // This can hold only while no two palette entries have the same RGB value.
  for (int i = 0; i < kPaletteSize; ++i) {
    const auto palette = static_cast<PaletteColour>(i);
    EXPECT_EQ(output::nearestPaletteColour(paletteRgb(palette)), palette);
  }
  EXPECT_EQ(output::nearestPaletteColour({0xFF, 0x60, 0x60}), PaletteColour::kLightRed);
  EXPECT_EQ(output::nearestPaletteColour({0xF0, 0x10, 0x10}), PaletteColour::kRed);
  EXPECT_EQ(output::nearestPaletteColour({0x00, 0x00, 0x80}), PaletteColour::kBlue);
  struct Case {
    Rgb value;
    int index;
  };
  // Cube entries are 16 + 36r + 6g + b over the levels 00, 5F, 87, AF, D7, FF: 5F 87 AF has steps
  // 1, 2, 3 and gives 67. The greys are 232 + n for the value 8 + 10n, so 0x80, which is 128,
  // gives 244. The first 16 entries are not used, so black is 16.
  const Case cases[] = {
      {{0x00, 0x00, 0x00}, 16},  {{0xFF, 0x00, 0x00}, 196}, {{0xFF, 0xFF, 0xFF}, 231},
      {{0x5F, 0x87, 0xAF}, 67},  {{0x80, 0x80, 0x80}, 244}, {{0x08, 0x08, 0x08}, 232},
      {{0xEE, 0xEE, 0xEE}, 255}, {{0x60, 0x88, 0xB0}, 67},
  };
  for (const Case& c : cases) EXPECT_EQ(output::nearestXterm256(c.value), c.index);
}

}  // namespace
}  // namespace banner
