// The font library's own fonts against their peers, run as black boxes, as tables over every font:
// FIGlet 2.2.5 on the same text for each of them, and TOIlet for the TOIlet ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "archive_fixtures.h"
#include "banner/font_library.h"
#include "banner/quoting.h"
#include "banner/render.h"
#include "banner/store.h"
#include "figlet_differences.h"
#include "process_runner.h"
#include "utf8.h"

namespace banner {
namespace {

// A text of the library that the store does not hold, written out for the peers as `stem` with
// the ending its dialect needs (FIGlet 2.2.5 reads a TOIlet font only from a .tlf file).
struct LibraryFont {
  std::string name;  // the first of its names
  std::string stem;
  FigFont font;
};

class LibraryFonts {
 public:
  LibraryFonts() {
    for (const BuiltinFont& builtin : builtinFonts()) {
      const std::vector<std::string_view> names = builtinFontNamesOfText(builtin.name);
      // Each text once, and only those the store's own comparison does not cover.
      if (names.front() != builtin.name || std::ranges::any_of(names, isBuiltinFont)) continue;
      const Result<std::string> text = builtinFontText(builtin.name);
      if (!text.ok()) {
        ADD_FAILURE() << text.error().message;
        continue;
      }
      Result<FigFont> font = readFigFont(builtin.name, *text);
      if (!font.ok()) {
        ADD_FAILURE() << font.error().message;
        continue;
      }
      const std::string stem = "font" + std::to_string(fonts_.size());
      folder_.write(stem + (font->header.format == FontFormat::kTlf2 ? ".tlf" : ".flf"), *text);
      fonts_.push_back({std::string(builtin.name), stem, std::move(font).value()});
    }
  }
  const std::vector<LibraryFont>& fonts() const { return fonts_; }
  std::string folder() const { return folder_.path().string(); }

 private:
  testing::TemporaryFolder folder_;
  std::vector<LibraryFont> fonts_;
};

const LibraryFonts& libraryFonts() {
  static const LibraryFonts written;
  return written;
}

TEST(LibraryFonts, AreTheTextsTheStoreDoesNotHold) {
  EXPECT_EQ(libraryFonts().fonts().size(), 194u);
  const auto tlf = std::ranges::count_if(libraryFonts().fonts(), [](const LibraryFont& font) {
    return font.font.header.format == FontFormat::kTlf2;
  });
  EXPECT_EQ(tlf, 24);
}

// The text both read, one phrase a line: FIGlet takes each line of its input as a text of its own.
const std::string kPhrases =
    "Hello World\n"
    "The quick brown fox jumps over the lazy dog, 0123456789 times!\n"
    "a  b   c \n"
    "{[(<|>)]} /\\ \\/ >< _|_ -- ~`'\"^ $@#%&*\n"
    "x\n"
    "one\ntwo three\n\n four\n"
    "Gr\u00FC\u00DFe, caf\u00E9 \u00C4\u00D6\u00DC \u20AC\n";

// The phrases without the characters whose glyphs FIGlet 2.2.5 cannot draw as the font has
// them: rows of different widths (rowsDifferInWidth) or bytes that are not UTF-8
// (glyphDrawsBytesThatAreNotUTF8). Everything else is compared as it is.
struct Phrases {
  std::string bytes;
  std::u32string chars;
  std::u32string leftOut;
};

Phrases withoutGlyphsFigletMisreads(const FigFont& font, std::string_view bytes, bool utf8) {
  Phrases phrases;
  while (!bytes.empty()) {
    const std::size_t length = utf8 ? text::decodeRune(bytes).length : 1;
    const std::string_view piece = bytes.substr(0, length);
    bytes.remove_prefix(length);
    const char32_t c = decode(piece, utf8).front();
    const Glyph* glyph = font.find(c) ? font.find(c) : font.missingGlyph();
    if (c != U'\n' && glyph != nullptr &&
        (rowsDifferInWidth(font, *glyph) || glyphDrawsBytesThatAreNotUTF8(font, *glyph))) {
      if (phrases.leftOut.find(c) == std::u32string::npos) phrases.leftOut += c;
      continue;
    }
    phrases.bytes += piece;
    phrases.chars += c;
  }
  return phrases;
}

std::string engineText(const FigFont& font, std::u32string_view chars,
                       const RenderOptions& options) {
  const Result<std::vector<std::string>> rows = render(chars, font, options);
  EXPECT_TRUE(rows.ok()) << rows.error().message;
  std::string text;
  if (rows.ok()) {
    for (const std::string& row : *rows) text += row + "\n";
  }
  return text;
}

// One way of running FIGlet and the engine's equivalent.
struct FigletMode {
  std::string name;
  std::vector<std::string> options;
  RenderOptions render;
  bool utf8Input = false;  // FIGlet with -C utf8; otherwise both read bytes as Latin-1
};

void PrintTo(const FigletMode& mode, std::ostream* out) { *out << mode.name; }

// The engine's options for FIGlet's measure: a cell a character, for the fonts
// (such as "Upside Down Text") that have cells wider than one column.
RenderOptions figletMeasure() {
  RenderOptions options;
  options.widthUnit = WidthUnit::kCharacters;
  return options;
}

std::vector<FigletMode> figletModes() {
  using enum HorizontalLayout;
  const auto with = [](auto change) {
    RenderOptions options = figletMeasure();
    change(options);
    return options;
  };
  return {
      {"default", {}, figletMeasure()},
      {"k", {"-k"}, with([](RenderOptions& o) { o.horizontal = kFitting; })},
      {"W", {"-W"}, with([](RenderOptions& o) { o.horizontal = kFullWidth; })},
      {"S", {"-S"}, with([](RenderOptions& o) { o.horizontal = kSmushing; })},
      {"o", {"-o"}, with([](RenderOptions& o) { o.horizontal = kUniversalSmushing; })},
      {"m9", {"-m", "9"}, with([](RenderOptions& o) {
         o.horizontal = kCustomRules;
         o.horizontalRules = 9;
       })},
      {"c", {"-c"}, with([](RenderOptions& o) { o.justification = Justification::kCentre; })},
      {"r", {"-r"}, with([](RenderOptions& o) { o.justification = Justification::kRight; })},
      {"L", {"-L"}, with([](RenderOptions& o) { o.direction = Direction::kLeftToRight; })},
      {"R", {"-R"}, with([](RenderOptions& o) { o.direction = Direction::kRightToLeft; })},
      {"w1", {"-w", "1"}, with([](RenderOptions& o) { o.width = 1; })},
      {"w20", {"-w", "20"}, with([](RenderOptions& o) { o.width = 20; })},
      {"p", {"-p"}, with([](RenderOptions& o) { o.paragraphMode = true; })},
      {"C_utf8", {}, figletMeasure(), true},
  };
}

// Where FIGlet 2.2.5 is plainly wrong beyond the cases of figlet_differences.h, font by font
// (mode, font): right to left in Electronic it starts a line with a glyph it has already placed,
// over the glyph beside it, and cuts the line's rows at the width, mid-glyph.
const std::pair<std::string_view, std::string_view> kFigletWrong[] = {{"R", "Electronic"}};

bool figletIsWrong(const FigletMode& mode, std::string_view font) {
  return std::ranges::find(kFigletWrong, std::pair{std::string_view(mode.name), font}) !=
         std::end(kFigletWrong);
}

class AgainstFiglet : public ::testing::TestWithParam<FigletMode> {};

TEST_P(AgainstFiglet, EveryLibraryFont) {
  const std::string peer = FIGLET_PEER_PATH;
  if (peer.empty() || !std::filesystem::exists(peer)) {
    GTEST_SKIP() << "FIGlet 2.2.5's program is not at hand";
  }
  const FigletMode& mode = GetParam();
  std::size_t agreed = 0;
  std::size_t explained = 0;
  std::size_t wrongMet = 0;
  std::size_t shortened = 0;
  for (const LibraryFont& library : libraryFonts().fonts()) {
    const Phrases phrases = withoutGlyphsFigletMisreads(library.font, kPhrases, mode.utf8Input);
    if (!phrases.leftOut.empty()) ++shortened;
    std::vector<std::string> argv = {peer, "-d", libraryFonts().folder(), "-f", library.stem};
    argv.insert(argv.end(), mode.options.begin(), mode.options.end());
    if (mode.utf8Input) argv.insert(argv.end(), {"-C", FIGLET_PEER_UTF8_CONTROL});
    const testing::RunResult figlet = testing::run({.argv = argv, .in = phrases.bytes});
    const std::string engine = engineText(library.font, phrases.chars, mode.render);
    if (figlet.exitCode == 0 && engine == figlet.out) {
      ++agreed;
    } else if (figletIsWrong(mode, library.name)) {
      ++explained;
      ++wrongMet;
    } else if (readsPastTheLineRightToLeft(library.font, phrases.chars, mode.render)) {
      // Right to left FIGlet can even corrupt its own heap and die (see the predicate).
      ++explained;
    } else {
      ADD_FAILURE() << "font " << text::quote(library.name) << ", options "
                    << ::testing::PrintToString(mode.options) << " (FIGlet's status "
                    << figlet.exitCode << ")\nFIGlet:\n"
                    << figlet.out << figlet.err << "engine:\n"
                    << engine;
    }
  }
  // The list of FIGlet's own faults stays true: each of this mode's still shows.
  EXPECT_EQ(wrongMet, static_cast<std::size_t>(std::ranges::count(
                          kFigletWrong, std::string_view(mode.name),
                          &std::pair<std::string_view, std::string_view>::first)));
  std::cout << "mode " << mode.name << ": " << agreed << " of " << libraryFonts().fonts().size()
            << " fonts agree, " << explained << " known differences; " << shortened
            << " fonts compared without the glyphs FIGlet misreads\n";
}

INSTANTIATE_TEST_SUITE_P(Modes, AgainstFiglet, ::testing::ValuesIn(figletModes()),
                         [](const ::testing::TestParamInfo<FigletMode>& mode) {
                           return mode.param.name;
                         });

// TOIlet 0.3 on its own dialect, wide enough that neither wraps. Its words part from FIGlet's
// where blanks meet (smushing, fitting), and it reads the seven German glyphs of a font its own
// way, so it sees the fonts' own layout and full width, on phrases without those letters, and
// no empty line (it prints nothing for one).
struct ToiletMode {
  std::string name;
  std::vector<std::string> options;
  RenderOptions render;
};

void PrintTo(const ToiletMode& mode, std::ostream* out) { *out << mode.name; }

class AgainstToilet : public ::testing::TestWithParam<ToiletMode> {};

TEST_P(AgainstToilet, EveryLibraryTOIletFont) {
  const std::string peer = TOILET_PEER_PATH;
  if (peer.empty() || !std::filesystem::exists(peer)) {
    GTEST_SKIP() << "TOIlet's program is not at hand (Debian package toilet)";
  }
  static constexpr int kWidth = 100000;
  const std::string phrases =
      "Hello World\n"
      "The quick brown fox jumps over the lazy dog, 0123456789 times!\n"
      "{[(<|>)]} /\\ \\/ >< _|_ -- ~`'\"^ $@#%&*\n"
      "one two\n"
      "caf\u00E9 \u20AC\u00A9\n"
      "x\n";
  RenderOptions options = GetParam().render;
  options.width = kWidth;
  std::size_t compared = 0;
  for (const LibraryFont& library : libraryFonts().fonts()) {
    if (library.font.header.format != FontFormat::kTlf2) continue;
    std::vector<std::string> argv = {peer,         "-d", libraryFonts().folder(), "-f",
                                     library.stem, "-w", std::to_string(kWidth)};
    argv.insert(argv.end(), GetParam().options.begin(), GetParam().options.end());
    const testing::RunResult toilet = testing::run({.argv = argv, .in = phrases});
    const Result<std::vector<std::string>> rows = render(phrases, library.font, options);
    ASSERT_TRUE(rows.ok()) << rows.error().message;
    std::string engine;
    for (const std::string& row : *rows) engine += row + "\n";
    ++compared;
    EXPECT_EQ(toilet.exitCode, 0) << toilet.err;
    EXPECT_EQ(engine, toilet.out) << "font " << text::quote(library.name);
  }
  EXPECT_EQ(compared, 24u);
}

INSTANTIATE_TEST_SUITE_P(Modes, AgainstToilet,
                         ::testing::Values(ToiletMode{"default", {}, {}},
                                           ToiletMode{"W",
                                                      {"-W"},
                                                      [] {
                                                        RenderOptions o;
                                                        o.horizontal = HorizontalLayout::kFullWidth;
                                                        return o;
                                                      }()}),
                         [](const ::testing::TestParamInfo<ToiletMode>& mode) {
                           return mode.param.name;
                         });

}  // namespace
}  // namespace banner
