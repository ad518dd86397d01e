// Widths in terminal columns: a font drawn with wide (CJK) characters and combining marks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "banner/font_library.h"
#include "banner/render.h"
#include "engine_fixture.h"
#include "join_path.h"

namespace banner {
namespace {

using testing::readEngineFont;
using testing::Rows;

// One row high, full width: 'w' is two wide characters (4 columns, 2 cells), 'm' an
// e with a combining acute (1 column, 2 cells), 'W' six wide characters, 'V' a narrow
// one and five wide ones; every other glyph is its character twice ("xx", "  ").
FigFont wideFont() {
  return readEngineFont(
      "flf2a$ 1 1 20 -1 0", 1,
      {{U'w', {"日本"}}, {U'm', {"e\u0301"}}, {U'W', {"日本日本日本"}}, {U'V', {"x日本日本日"}}});
}

struct ColumnCase {
  const char* name;
  const char* text;
  std::size_t width;
  Justification justification;
  Direction direction;
  Rows columns;     // WidthUnit::kColumns
  Rows characters;  // WidthUnit::kCharacters, FIGlet's measure
};

const ColumnCase kColumnCases[] = {
    {"FitsBothWays",
     "ww",
     10,
     Justification::kLeft,
     Direction::kLeftToRight,
     {"日本日本"},
     {"日本日本"}},
    {"WideCellsWrapSooner",
     "www",
     10,
     Justification::kLeft,
     Direction::kLeftToRight,
     {"日本日本", "日本"},
     {"日本日本日本"}},
    {"MarksTakeNoColumn",
     "mmmmm",
     5,
     Justification::kLeft,
     Direction::kLeftToRight,
     {"e\u0301e\u0301e\u0301e\u0301", "e\u0301"},
     {"e\u0301e\u0301", "e\u0301e\u0301", "e\u0301"}},
    {"WrapAtBlank",
     "ww x",
     10,
     Justification::kLeft,
     Direction::kLeftToRight,
     {"日本日本", "xx"},
     {"日本日本  xx"}},
    {"Centre", "w", 11, Justification::kCentre, Direction::kLeftToRight, {"   日本"}, {"    日本"}},
    {"CentreWithMarks",
     "mm",
     11,
     Justification::kCentre,
     Direction::kLeftToRight,
     {"    e\u0301e\u0301"},
     {"   e\u0301e\u0301"}},
    {"Right",
     "w",
     11,
     Justification::kRight,
     Direction::kLeftToRight,
     {"      日本"},
     {"        日本"}},
    {"RightToLeftRight",
     "wx",
     11,
     Justification::kAuto,
     Direction::kRightToLeft,
     {"    xx日本"},
     {"      xx日本"}},
    // A glyph wider than the line is cut before the wide character that would cross
    // the width, from its start, or from its end right to left (and justified right).
    {"GlyphAloneCut",
     "W",
     6,
     Justification::kLeft,
     Direction::kLeftToRight,
     {"日本"},
     {"日本日本日"}},
    {"GlyphAloneCutRightToLeft",
     "V",
     6,
     Justification::kAuto,
     Direction::kRightToLeft,
     {" 本日"},
     {"日本日本日"}},
};

class ColumnWidths : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(ColumnWidths, CountColumnsOrFigletsCharacters) {
  const ColumnCase& c = GetParam();
  const FigFont font = wideFont();
  ASSERT_FALSE(font.hasSingleColumnCells());
  RenderOptions options;
  options.width = c.width;
  options.justification = c.justification;
  options.direction = c.direction;
  const Result<std::vector<std::string>> columns = render(c.text, font, options);
  ASSERT_TRUE(columns.ok()) << columns.error().message;
  EXPECT_EQ(*columns, c.columns);
  options.widthUnit = WidthUnit::kCharacters;
  const Result<std::vector<std::string>> characters = render(c.text, font, options);
  ASSERT_TRUE(characters.ok()) << characters.error().message;
  EXPECT_EQ(*characters, c.characters);
  // Counted in characters, the prepared join may join: it gives what the general one gives.
  const std::string text = c.text;  // ASCII: a character a byte
  const Result<std::vector<std::string>> general = renderWithJoin(
      JoinPath::kGeneralOnly, std::u32string(text.begin(), text.end()), font, options);
  ASSERT_TRUE(general.ok()) << general.error().message;
  EXPECT_EQ(*general, *characters);
}

INSTANTIATE_TEST_SUITE_P(WideFont, ColumnWidths, ::testing::ValuesIn(kColumnCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(ColumnWidths, OnlyFontsWithCellsOtherThanOneColumnAreMeasured) {
  EXPECT_TRUE(readEngineFont("flf2a$ 1 1 20 -1 0", 1, {}).hasSingleColumnCells());
  // Latin-1 and box drawing characters take one column each.
  EXPECT_TRUE(readEngineFont("flf2a$ 1 1 20 -1 0", 1, {{U'a', {"é─"}}}).hasSingleColumnCells());
  EXPECT_FALSE(
      readEngineFont("flf2a$ 1 1 20 -1 0", 1, {{U'a', {"a\u0301"}}}).hasSingleColumnCells());
  EXPECT_FALSE(readEngineFont("flf2a$ 1 1 20 -1 0", 1, {{U'a', {"😀"}}}).hasSingleColumnCells());
}

// TOIlet's wideterm draws in fullwidth forms, two columns a letter.
TEST(ColumnWidths, FullwidthToiletFont) {
  const Result<FigFont> font = builtinFigFont("wideterm");
  ASSERT_TRUE(font.ok()) << font.error().message;
  RenderOptions options;
  options.width = 12;
  EXPECT_EQ(render("Hello World", *font, options).value(), (Rows{"Ｈｅｌｌｏ", "Ｗｏｒｌｄ"}));
  options.width = 30;
  options.justification = Justification::kCentre;
  EXPECT_EQ(render("Hi", *font, options).value(), Rows{"             Ｈｉ"});
  options.justification = Justification::kRight;
  EXPECT_EQ(render("Hi", *font, options).value(), Rows{std::string(25, ' ') + "Ｈｉ"});
}

}  // namespace
}  // namespace banner
