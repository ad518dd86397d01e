// The output layer's filters: TOIlet's, one at a time and chained, on small canvases against the
// cells they must give; chains by name; the colour of the user's choice; limits.
#include "banner/filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "banner/exporter.h"
#include "output_fixture.h"

namespace banner {
namespace {

using testing::canvasOf;
using testing::characters;
using testing::dump;

Canvas filtered(Canvas canvas, std::string_view chain) {
  Result<std::vector<Filter>> filters = parseFilters(chain);
  EXPECT_TRUE(filters.ok()) << (filters.ok() ? "" : filters.error().message);
  if (!filters.ok()) return canvas;
  Result<Canvas> result = applyFilters(std::move(canvas), *filters);
  EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().message);
  return result.ok() ? std::move(*result) : Canvas();
}

struct FilterCase {
  std::string what;
  std::vector<std::string> rows;
  std::string chain;
  // Each row as characters, "|", and a foreground a cell (see testing::dump).
  std::vector<std::string> expected;
};

// What TOIlet 0.3 gives for the same rows (its -f term font lays text out as it is).
TEST(Filters, AsTOIletAppliesThem) {
  const std::string x20(20, 'X');
  const FilterCase cases[] = {
      {"gay: two columns a colour, a colour later each row",
       {"abcd", "efgh"},
       "gay",
       {"abcd|ddcc", "efgh|ccee"}},
      {"gay leaves blanks, colours both halves by the left",
       {"a b", "\uFF41\uFF42"},
       "gay",
       {"a b |d.c.", "\uFF41\uFF42|ccee"}},
      {"rainbow is gay", {"abcd", "efgh"}, "rainbow", {"abcd|ddcc", "efgh|ccee"}},
      {"metal: sixteen columns a colour, eight later each row",
       {x20, x20},
       "metal",
       {x20 + "|" + std::string(16, '9') + "1111", x20 + "|99999999" + std::string(12, '1')}},
      {"crop", {"    ", " ab ", "  c ", "    "}, "crop", {"ab|..", " c|.."}},
      {"crop leaves a canvas of blanks", {"  ", "  "}, "crop", {"  |..", "  |.."}},
      {"border", {"Hi"}, "border", {"┌──┐|....", "│Hi│|....", "└──┘|...."}},
      {"border of an empty row", {""}, "border", {"┌┐|..", "││|..", "└┘|.."}},
      {"border of nothing", {}, "border", {"┌┐|..", "└┘|.."}},
      {"border twice",
       {"x"},
       "border:border",
       {"┌───┐|.....", "│┌─┐│|.....", "││x││|.....", "│└─┘│|.....", "└───┘|....."}},
      {"flip turns characters", {"ab(c", "d/ e"}, "flip", {"ɔ)da|....", "ɘ \\b|...."}},
      {"flip keeps a wide character's halves", {"a\u65E5b"}, "flip", {"d\u65E5a|...."}},
      {"flop", {"AB", "bd"}, "flop", {"pq|..", "∀B|.."}},
      {"180 has its own table", {"ab", "e!"}, "180", {"¡ǝ|..", "qɐ|.."}},
      {"left", {"abcdef", "ghijk "}, "left", {"efk |....", "cdij|....", "abgh|...."}},
      {"right", {"abcdef", "ghijk "}, "right", {"ghab|....", "ijcd|....", "k ef|...."}},
      {"left pads an odd width", {"abc"}, "left", {"c |..", "ab|.."}},
      {"left turns pairs, some into wide characters",
       {"--||/\\"},
       "left",
       {"＜|..", "⼆|..", "丨|.."}},
      {"right turns pairs", {"--||/\\"}, "right", {"丨|..", "⼆|..", "＞|.."}},
      {"left turns wide characters back", {"||"}, "left:left", {"|||.."}},
      {"a blank turns with the other cell's colour", {" /"}, "gay:left", {"`-|dd"}},
      {"and the padding has the default colour",
       {"ab c "},
       "gay:left",
       {"  |..", " c|cc", "ab|dd"}},
      {"border:gay colours the border",
       {"Hi"},
       "border:gay",
       {"┌──┐|ddcc", "│Hi│|ccee", "└──┘|eeaa"}},
      {"gay:border does not", {"Hi"}, "gay:border", {"┌──┐|....", "│Hi│|.dd.", "└──┘|...."}},
      {"a later colour filter wins", {"Hi"}, "gay:metal", {"Hi|99"}},
      {"empty names are skipped", {"Hi"}, ":gay::", {"Hi|dd"}},
  };
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(dump(filtered(canvasOf(c.rows), c.chain)), c.expected);
  }
}

// TOIlet 0.3 loses the banner when a border or crop follows a quarter turn (it shifts the canvas
// by where the turn left its origin); here the banner stays.
TEST(Filters, BorderAndCropAfterATurnKeepTheBanner) {
  EXPECT_EQ(characters(filtered(canvasOf({"ab", "cd"}), "right:border")),
            (std::vector<std::string>{"┌────┐", "│cdab│", "└────┘"}));
  EXPECT_EQ(characters(filtered(canvasOf({"  ", " x", "  "}), "left:crop")),
            std::vector<std::string>{"x"});
}

TEST(Filters, TheLaidOutWidthsFollowTheRows) {
  // flop moves rows, flip moves cells into the padding, crop cuts it.
  EXPECT_EQ(exportCanvas(filtered(canvasOf({"ac", "acex"}), "flop"), ExportFormat::kText),
            "acex\nac\n");
  EXPECT_EQ(exportCanvas(filtered(canvasOf({"ab", "abcd"}), "flip"), ExportFormat::kText),
            "  da\nbɔda\n");
  EXPECT_EQ(exportCanvas(filtered(canvasOf({" ab", "   x"}), "crop"), ExportFormat::kText),
            "ab\n  x\n");
  EXPECT_EQ(exportCanvas(filtered(canvasOf({"ab", "abcd"}), "gay"), ExportFormat::kText),
            "ab\nabcd\n");
}

TEST(Filters, TheUsersColourForTheWholeBanner) {
  const Colour red = Colour::palette(PaletteColour::kLightRed);
  const Colour navy = Colour::rgb({0, 0, 0x80});
  Result<Canvas> coloured = applyFilter(canvasOf({"a", "bc"}), colourFilter({red, navy}));
  ASSERT_TRUE(coloured.ok());
  for (const Cell& cell : coloured->cells()) {
    EXPECT_EQ(cell.foreground, red);
    EXPECT_EQ(cell.background, navy);
  }
  // The padding shows in the background, so it is part of the rows now.
  EXPECT_EQ(coloured->rowWidth(0), 2u);
  // A background alone keeps the foregrounds, and gay after it keeps the background.
  Result<Canvas> behind =
      applyFilter(filtered(canvasOf({"ab"}), "gay"), colourFilter({std::nullopt, navy}));
  ASSERT_TRUE(behind.ok());
  EXPECT_EQ(dump(*behind), std::vector<std::string>{"ab|dd"});
  EXPECT_EQ(behind->at(1, 0).background, navy);
  const Canvas rainbow = filtered(std::move(*behind), "gay");
  EXPECT_EQ(rainbow.at(0, 0).background, navy);
  EXPECT_EQ(canvasOf({"ab"}).rowWidth(0), 2u);
}

TEST(Filters, ChainsByName) {
  ASSERT_EQ(filterList().size(), 10u);
  EXPECT_EQ(filterList().front().name, "crop");
  EXPECT_EQ(filterList()[8].name, "border");
  EXPECT_EQ(filterList().back().name, "rainbow");
  for (const FilterInfo& info : filterList()) {
    Result<std::vector<Filter>> one = parseFilters(info.name);
    ASSERT_TRUE(one.ok());
    EXPECT_EQ(*one, (std::vector<Filter>{Filter{info.kind, {}}}));
  }
  EXPECT_TRUE(parseFilters("")->empty());
  EXPECT_EQ(parseFilters("crop:left:crop")->size(), 3u);
  for (const std::string bad : {"GAY", "gay:bored", "gay :border", "colour"}) {
    SCOPED_TRACE(bad);
    Result<std::vector<Filter>> refused = parseFilters(bad);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, ErrorKind::kInvalidInput);
    EXPECT_NE(refused.error().message.find("unknown filter \""), std::string::npos);
  }
}

TEST(Filters, LongChainsAndLargeCanvasesAreRefused) {
  std::string chain = "gay";
  for (std::size_t i = 1; i < kMaxFilters; ++i) chain += ":gay";
  EXPECT_TRUE(parseFilters(chain).ok());
  EXPECT_FALSE(parseFilters(chain + ":gay").ok());
  const std::vector<Filter> many(kMaxFilters + 1, Filter{FilterKind::kRainbow, {}});
  Result<Canvas> tooMany = applyFilters(canvasOf({"x"}), many);
  ASSERT_FALSE(tooMany.ok());
  EXPECT_EQ(tooMany.error().kind, ErrorKind::kInvalidInput);
  // No cells, but a border would give it two columns of a height past the limit.
  Result<Canvas> tall = Canvas::blank(0, kMaxCanvasCells / 2);
  ASSERT_TRUE(tall.ok());
  Result<Canvas> framed = applyFilter(std::move(*tall), {FilterKind::kBorder, {}});
  ASSERT_FALSE(framed.ok());
  EXPECT_EQ(framed.error().kind, ErrorKind::kTooLarge);
}

}  // namespace
}  // namespace banner
