// exportRows and exportText: rows through filters into a format in one call. Their fast path
// (ASCII rows in TOIlet's rainbow or metal straight into utf8) gives the bytes the plain path
// through a canvas gives, over fonts, texts, widths, chains and formats.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "banner/figfont.h"
#include "banner/font_library.h"
#include "banner/output.h"
#include "banner/render.h"
#include "banner/store.h"

namespace banner {
namespace {

std::vector<Filter> chain(std::string_view names) { return parseFilters(names).value(); }

TEST(ExportRows, TheFastPathGivesWhatTheCanvasGives) {
  std::vector<FigFont> fonts;
  for (const char* name : {"standard", "big", "banner", "block", "term", "small"}) {
    fonts.push_back(builtinFigFont(name).value());
  }
  const std::filesystem::path folders[] = {BANNER_TEST_FILES_DIR "/tlf"};
  fonts.push_back(loadFigFont("future", folders).value());
  std::string longText;
  while (longText.size() < 300) longText += "The quick brown fox, 0123456789! ";
  const std::string texts[] = {"Hello, World", "a", " x ", "", "Wrap me at forty columns: ok?",
                               longText};
  const char* const chains[] = {"", "gay", "metal", "gay:metal", "metal:rainbow:gay"};
  const ExportFormat formats[] = {ExportFormat::kUtf8, ExportFormat::kUtf8Cr, ExportFormat::kText};
  std::size_t compared = 0;
  for (const FigFont& font : fonts) {
    for (const std::size_t width : {std::size_t{40}, std::size_t{80}, kUnlimitedWidth}) {
      RenderOptions options;
      options.width = width;
      for (const std::string& text : texts) {
        const std::string rows = renderText(text, font, options).value();
        const std::vector<std::string> split = render(text, font, options).value();
        for (const char* names : chains) {
          for (const ExportFormat format : formats) {
            SCOPED_TRACE(font.name + ", width " + std::to_string(width) + ", \"" + text +
                         "\", -F " + names + ", format " +
                         std::to_string(static_cast<int>(format)));
            const std::vector<Filter> filters = chain(names);
            const Result<std::string> plain =
                exportText(rows, filters, format, {.throughCanvas = true});
            ASSERT_TRUE(plain.ok());
            EXPECT_EQ(exportText(rows, filters, format).value(), *plain);
            EXPECT_EQ(exportRows(split, filters, format).value(), *plain);
            ++compared;
          }
        }
      }
    }
  }
  EXPECT_GT(compared, 1000u);
}

// exportText splits its text 64 bytes at a time: rows that end at, before and after those
// bounds, empty rows, a last row without its line feed, and bytes beyond ASCII near a bound
// (which send the text through a canvas) split as the canvas's way splits them.
TEST(ExportRows, TextSplitsIntoTheRowsTheCanvasSees) {
  const auto row = [](std::size_t size, char c = '#') {
    std::string r;
    for (std::size_t i = 0; i < size; ++i) r.push_back(i % 3 == 1 ? ' ' : c);
    return r;
  };
  const std::string texts[] = {
      "",
      "\n",
      "\n\n",
      "a\n\nb",
      "a",
      row(63) + "\n" + row(64) + "\n" + row(65) + "\n",
      row(64) + "\n" + row(63),
      row(65),
      row(127) + "\n\n" + row(129) + "\n",
      std::string(64, ' ') + "\n" + row(10),
      row(63) + "\xC3\xA9\n" + row(5),
      row(64) + "\n" + row(70, '|') + "\xE6\x97\xA5\n",
  };
  for (const char* names : {"", "gay", "metal"}) {
    for (const ExportFormat format :
         {ExportFormat::kUtf8, ExportFormat::kUtf8Cr, ExportFormat::kText}) {
      for (const std::string& text : texts) {
        SCOPED_TRACE(std::string("-F ") + names + ", format " +
                     std::to_string(static_cast<int>(format)) + ", text of " +
                     std::to_string(text.size()) + " bytes");
        const std::vector<Filter> filters = chain(names);
        EXPECT_EQ(exportText(text, filters, format).value(),
                  exportText(text, filters, format, {.throughCanvas = true}).value());
      }
    }
  }
}

TEST(ExportRows, OtherRowsChainsAndFormatsGoThroughACanvas) {
  const std::vector<std::string> rows = {"ab ", "\u65E5 c", ""};
  for (const char* names : {"gay", "border:gay", "flip"}) {
    for (const ExportFormat format :
         {ExportFormat::kUtf8, ExportFormat::kIrc, ExportFormat::kSvg}) {
      const std::vector<Filter> filters = chain(names);
      EXPECT_EQ(
          exportRows(rows, filters, format).value(),
          exportCanvas(applyFilters(Canvas::fromRows(rows).value(), filters).value(), format));
    }
  }
}

TEST(ExportRows, RefusesWhatACanvasRefuses) {
  const std::vector<Filter> tooMany(kMaxFilters + 1, Filter{FilterKind::kRainbow, {}});
  const Result<std::string> refused = exportText("ab\n", tooMany, ExportFormat::kUtf8);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().kind, ErrorKind::kInvalidInput);
}

}  // namespace
}  // namespace banner
