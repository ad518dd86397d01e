// The output layer against TOIlet 0.3's own program, run as a black box: for its fonts and some of
// FIGlet's, each phrase laid out by the engine where neither wraps, filtered and exported, gives
// the bytes TOIlet writes, on every font whose plain layout TOIlet shares with the engine.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "banner/canvas.h"
#include "banner/exporter.h"
#include "banner/figfont.h"
#include "banner/filter.h"
#include "banner/font_library.h"
#include "banner/render.h"
#include "process_runner.h"

namespace banner {
namespace {

struct PeerFont {
  std::string name;
  std::filesystem::path folder;  // what TOIlet's -d takes; its -f takes the name
  std::filesystem::path file;
};

// In test names and messages, a font is its name.
void PrintTo(const PeerFont& font, std::ostream* out) { *out << font.name; }

// Some of FIGlet's fonts beside all of TOIlet's: smushed and fitted ones, tall and small.
const char* const kFigletFonts[] = {"standard", "big",     "slant", "small",  "banner",  "block",
                                    "bubble",   "digital", "lean",  "script", "smslant", "shadow"};

std::vector<PeerFont> peerFonts() {
  std::vector<PeerFont> fonts;
  const std::filesystem::path tlf = TOILET_TLF_DIR;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(tlf, error)) {
    if (entry.path().extension() != ".tlf") continue;
    fonts.push_back({entry.path().stem().string(), tlf, entry.path()});
  }
  std::sort(fonts.begin(), fonts.end(),
            [](const PeerFont& a, const PeerFont& b) { return a.name < b.name; });
  const std::filesystem::path flf = BANNER_FONT_BUILD_DIR;
  for (const char* name : kFigletFonts) {
    fonts.push_back({name, flf, flf / (std::string(name) + ".flf")});
  }
  return fonts;
}

// TOIlet makes a block of each line of its input, as the engine's canvases are made here.
const char* const kPhrases[] = {"Hello, W0rld 42!", "{[(<|>)]} /\\ _-~ \"'`", "ab c", "x",
                                "Turn me: pdqb 69"};

// Chains written as utf8, which show every filter's cells and colours.
const char* const kChains[] = {
    "",           "gay",        "metal",          "flip",        "flop",
    "180",        "left",       "right",          "border",      "crop",
    "border:gay", "gay:border", "gay:left",       "metal:right", "crop:left:metal",
    "border:180", "left:left",  "right:flop:gay", "gay:metal",   "flip:crop:border"};

// Every other format, on chains of plain, coloured and turned cells.
const ExportFormat kFormats[] = {ExportFormat::kUtf8Cr, ExportFormat::kAnsi, ExportFormat::kIrc,
                                 ExportFormat::kBbfr};
const char* const kFormatChains[] = {"", "gay", "border:metal", "gay:right"};

std::string formatName(ExportFormat format) {
  for (const ExportFormatInfo& info : exportFormatList()) {
    if (info.format == format) return std::string(info.name);
  }
  return "?";
}

std::string toiletPath() {
  const char* path = std::getenv("PATH");
  std::string_view folders = path ? path : "/usr/bin";
  while (!folders.empty()) {
    const std::size_t colon = folders.find(':');
    const std::filesystem::path candidate =
        std::filesystem::path(folders.substr(0, colon)) / "toilet";
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    if (colon == std::string_view::npos) break;
    folders.remove_prefix(colon + 1);
  }
  return "";
}

class AgainstToilet : public ::testing::TestWithParam<PeerFont> {
 protected:
  // The engine's bytes: each phrase laid out without a width limit, filtered, exported.
  std::string ours(const FigFont& font, std::string_view chain, ExportFormat format) {
    RenderOptions options;
    options.width = kUnlimitedWidth;
    const Result<std::vector<Filter>> filters = parseFilters(chain);
    EXPECT_TRUE(filters.ok());
    std::string out;
    for (const char* phrase : kPhrases) {
      const Result<std::vector<std::string>> rows = render(phrase, font, options);
      EXPECT_TRUE(rows.ok());
      Result<Canvas> canvas = Canvas::fromRows(*rows);
      EXPECT_TRUE(canvas.ok());
      canvas = applyFilters(std::move(*canvas), *filters);
      EXPECT_TRUE(canvas.ok());
      out += exportCanvas(*canvas, format);
    }
    return out;
  }

  // TOIlet's bytes for all the phrases in one run, a line each.
  std::string theirs(const std::string& toilet, std::string_view chain, ExportFormat format) {
    const PeerFont& font = GetParam();
    std::vector<std::string> argv = {toilet,   "-d", font.folder.string(), "-f", font.name, "-w",
                                     "100000", "-E", formatName(format)};
    if (!chain.empty()) {
      argv.push_back("-F");
      argv.emplace_back(chain);
    }
    std::string input;
    for (const char* phrase : kPhrases) input += std::string(phrase) + "\n";
    const testing::RunResult result = testing::run({.argv = argv, .in = input});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return result.out;
  }
};

TEST_P(AgainstToilet, FiltersAndExports) {
  const std::string toilet = toiletPath();
  if (toilet.empty()) GTEST_SKIP() << "no toilet program (Debian's toilet package)";
  const PeerFont& peer = GetParam();
  const std::filesystem::path folders[] = {peer.folder};
  const Result<FigFont> font = loadFigFont(peer.file.string(), folders);
  ASSERT_TRUE(font.ok()) << font.error().message;
  if (theirs(toilet, "", ExportFormat::kUtf8) != ours(*font, "", ExportFormat::kUtf8)) {
    GTEST_SKIP() << "TOIlet lays out " << peer.name << " otherwise than the engine";
  }
  for (const char* chain : kChains) {
    SCOPED_TRACE(std::string("-F ") + chain);
    EXPECT_EQ(ours(*font, chain, ExportFormat::kUtf8), theirs(toilet, chain, ExportFormat::kUtf8));
  }
  for (const ExportFormat format : kFormats) {
    for (const char* chain : kFormatChains) {
      SCOPED_TRACE("-E " + formatName(format) + " -F " + chain);
      EXPECT_EQ(ours(*font, chain, format), theirs(toilet, chain, format));
    }
  }
}

std::string fontName(const ::testing::TestParamInfo<PeerFont>& font) { return font.param.name; }

INSTANTIATE_TEST_SUITE_P(Fonts, AgainstToilet, ::testing::ValuesIn(peerFonts()), fontName);

}  // namespace
}  // namespace banner
