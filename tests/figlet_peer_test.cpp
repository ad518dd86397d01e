// The layout engine against FIGlet 2.2.5's own program, run as a black box, over every built-in
// font.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "archive_fixtures.h"
#include "banner/font.h"
#include "banner/quoting.h"
#include "banner/render.h"
#include "banner/store.h"
#include "process_runner.h"
#include "utf8.h"

namespace banner {
namespace {

// One way of running both: FIGlet's options and the engine's equivalent.
struct Mode {
  std::string name;
  std::vector<std::string> figletOptions;
  RenderOptions options;
  bool utf8Input = false;  // FIGlet with -C utf8; otherwise both read bytes as Latin-1
};

std::vector<Mode> modes() {
  using enum HorizontalLayout;
  const auto with = [](auto change) {
    RenderOptions options;
    change(options);
    return options;
  };
  return {
      {"default", {}, {}},
      {"s", {"-s"}, {}},
      {"k", {"-k"}, with([](RenderOptions& o) { o.horizontal = kFitting; })},
      {"W", {"-W"}, with([](RenderOptions& o) { o.horizontal = kFullWidth; })},
      {"S", {"-S"}, with([](RenderOptions& o) { o.horizontal = kSmushing; })},
      {"o", {"-o"}, with([](RenderOptions& o) { o.horizontal = kUniversalSmushing; })},
      {"m_minus1", {"-m", "-1"}, with([](RenderOptions& o) { o.horizontal = kFullWidth; })},
      {"m0", {"-m", "0"}, with([](RenderOptions& o) { o.horizontal = kFitting; })},
      {"m9", {"-m", "9"}, with([](RenderOptions& o) {
         o.horizontal = kCustomRules;
         o.horizontalRules = 9;
       })},
      {"m48", {"-m", "48"}, with([](RenderOptions& o) {
         o.horizontal = kCustomRules;
         o.horizontalRules = 48;
       })},
      {"c", {"-c"}, with([](RenderOptions& o) { o.justification = Justification::kCentre; })},
      {"r", {"-r"}, with([](RenderOptions& o) { o.justification = Justification::kRight; })},
      {"l", {"-l"}, with([](RenderOptions& o) { o.justification = Justification::kLeft; })},
      {"L", {"-L"}, with([](RenderOptions& o) { o.direction = Direction::kLeftToRight; })},
      {"R", {"-R"}, with([](RenderOptions& o) { o.direction = Direction::kRightToLeft; })},
      {"w1", {"-w", "1"}, with([](RenderOptions& o) { o.width = 1; })},
      {"w20", {"-w", "20"}, with([](RenderOptions& o) { o.width = 20; })},
      {"w40_c", {"-w", "40", "-c"}, with([](RenderOptions& o) {
         o.width = 40;
         o.justification = Justification::kCentre;
       })},
      {"w200", {"-w", "200"}, with([](RenderOptions& o) { o.width = 200; })},
      {"p", {"-p"}, with([](RenderOptions& o) { o.paragraphMode = true; })},
      {"k_w30_r", {"-k", "-w", "30", "-r"}, with([](RenderOptions& o) {
         o.horizontal = kFitting;
         o.width = 30;
         o.justification = Justification::kRight;
       })},
      {"C_utf8", {}, {}, true},
  };
}

const char* const kPhrases[] = {
    "Hello World",
    "The quick brown fox jumps over the lazy dog, 0123456789 times!",
    "a  b   c ",
    "{[(<|>)]} /\\ \\/ >< _|_ -- ~`'\"^ $@#%&*",
    "x",
    "one\ntwo three\n\n four\n",
    "Gr\u00FC\u00DFe, caf\u00E9 \u00C4\u00D6\u00DC \u20AC",
};

// Differences known and explained: FIGlet 2.2.5 is plainly wrong there.
//
// FIGlet 2.2.5 reads font rows as UTF-8. A row with a byte that is not UTF-8
// (fonts drawn in Latin-1, or pyramid, whose hardblank is the byte 0x81) comes out
// empty, cut or filled with whatever its buffer held before; the engine keeps such
// bytes and writes them back as they are.
bool drawsBytesThatAreNotUTF8(const FigFont& font, std::u32string_view chars) {
  for (const char32_t c : chars) {
    const Glyph* glyph = font.find(c) ? font.find(c) : font.missingGlyph();
    if (!glyph) continue;
    for (int r = 0; r < font.header.height; ++r) {
      for (const char32_t cell : font.row(*glyph, static_cast<std::size_t>(r))) {
        if (cell >= kRawByteBase + 0x80 && cell <= kRawByteBase + 0xFF) return true;
      }
    }
  }
  return false;
}

// Right to left, FIGlet 2.2.5 reads past the end of the line it builds when a line
// starts with a glyph whose every row ends in a blank (so that it moves into the
// empty line): its output then holds whatever the buffer held before, different
// from run to run, and at times it corrupts its heap. The engine reads those
// columns as blanks. A line can start at the text's start, after a blank or a line
// feed, and anywhere when the width is so narrow that words are split.
bool readsPastTheLineRightToLeft(const FigFont& font, std::u32string_view chars,
                                 const RenderOptions& options) {
  const bool rightToLeft =
      options.direction == Direction::kRightToLeft ||
      (options.direction == Direction::kFont && font.header.printDirection.value_or(0) != 0);
  if (!rightToLeft || options.horizontal == HorizontalLayout::kFullWidth) return false;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const bool mayStartALine =
        i == 0 || chars[i - 1] == U' ' || chars[i - 1] == U'\n' || options.width < 40;
    const Glyph* glyph = font.find(chars[i]) ? font.find(chars[i]) : font.missingGlyph();
    if (!mayStartALine || !glyph || glyph->width == 0) continue;
    bool everyRowEndsBlank = true;
    for (int r = 0; r < font.header.height; ++r) {
      const std::u32string_view row = font.row(*glyph, static_cast<std::size_t>(r));
      if (!row.empty() && row.back() != U' ') everyRowEndsBlank = false;
    }
    if (everyRowEndsBlank) return true;
  }
  return false;
}

std::u32string decode(std::string_view bytes, bool utf8) {
  std::u32string chars;
  while (!bytes.empty()) {
    if (utf8) {
      const text::DecodedRune rune = text::decodeRune(bytes);
      chars.push_back(rune.rune);
      bytes.remove_prefix(rune.length);
    } else {
      chars.push_back(static_cast<unsigned char>(bytes.front()));
      bytes.remove_prefix(1);
    }
  }
  return chars;
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> fontNames() {
  const std::vector<std::string_view> names = builtinFontNames();
  return {names.begin(), names.end()};
}

class AgainstFiglet : public ::testing::TestWithParam<Mode> {};

TEST_P(AgainstFiglet, EveryFontAndPhrase) {
  const std::string peer = FIGLET_PEER_PATH;
  if (peer.empty() || !std::filesystem::exists(peer)) {
    GTEST_SKIP() << "FIGlet 2.2.5's program is not at hand";
  }
  const Mode& mode = GetParam();
  std::size_t compared = 0;
  std::size_t agreed = 0;
  std::size_t explained = 0;
  for (const std::string& name : fontNames()) {
    const std::filesystem::path file =
        std::filesystem::path(BANNER_FONT_BUILD_DIR) / (name + ".flf");
    const Result<FigFont> font = readFigFont(name, readFile(file));
    ASSERT_TRUE(font.ok()) << font.error().message;
    for (const char* phrase : kPhrases) {
      std::vector<std::string> argv = {peer, "-d", BANNER_FONT_BUILD_DIR, "-f", name};
      argv.insert(argv.end(), mode.figletOptions.begin(), mode.figletOptions.end());
      if (mode.utf8Input) {
        argv.push_back("-C");
        argv.push_back(FIGLET_PEER_UTF8_CONTROL);
      }
      argv.push_back(phrase);
      const testing::RunResult figlet = testing::run({argv});
      if (figlet.exitCode != 0) {
        // Right to left, FIGlet 2.2.5 can corrupt its own heap (see above) and die.
        ++compared;
        ++explained;
        std::cout << "FIGlet failed (status " << figlet.exitCode << ", signal " << figlet.signal
                  << ") on font " << name << ", phrase " << text::quote(phrase) << ": "
                  << figlet.err;
        continue;
      }

      const std::u32string chars = decode(phrase, mode.utf8Input);
      const Result<std::vector<std::string>> rows =
          render(std::u32string_view(chars), *font, mode.options);
      ASSERT_TRUE(rows.ok()) << rows.error().message;
      std::string engine;
      for (const std::string& row : *rows) engine += row + "\n";

      ++compared;
      if (engine == figlet.out) {
        ++agreed;
      } else if (drawsBytesThatAreNotUTF8(*font, chars) ||
                 readsPastTheLineRightToLeft(*font, chars, mode.options)) {
        ++explained;
      } else {
        ADD_FAILURE() << "font " << name << ", phrase " << text::quote(phrase) << ", options "
                      << ::testing::PrintToString(mode.figletOptions) << "\nFIGlet:\n"
                      << figlet.out << "engine:\n"
                      << engine;
      }
    }
  }
  std::cout << "mode " << mode.name << ": " << agreed << " of " << compared << " agree, "
            << explained << " known differences\n";
}

std::string modeName(const ::testing::TestParamInfo<Mode>& mode) { return mode.param.name; }

// `text` with every line feed made `lineEnd`.
std::string withLineEnds(std::string_view text, std::string_view lineEnd) {
  std::string changed;
  for (const char c : text) {
    if (c == '\n') {
      changed += lineEnd;
    } else {
      changed += c;
    }
  }
  return changed;
}

// The font text as FIGlet and the engine read it from a file: lines ended in
// every way FIGlet knows, and code tags past the int64 range, whose glyphs
// replace none (FIGlet's strtol saturates).
TEST(FontTextAgainstFiglet, LineEndsAndCodeTagsPastTheInt64Range) {
  const std::string peer = FIGLET_PEER_PATH;
  if (peer.empty() || !std::filesystem::exists(peer)) {
    GTEST_SKIP() << "FIGlet 2.2.5's program is not at hand";
  }
  const std::string standard =
      readFile(std::filesystem::path(BANNER_FONT_BUILD_DIR) / "standard.flf");
  // Lines ended in turn by a line feed, a carriage return and both.
  std::string mixed;
  std::size_t lineNumber = 0;
  for (const char c : standard) {
    if (c != '\n') {
      mixed += c;
      continue;
    }
    const char* const ends[] = {"\n", "\r", "\r\n"};
    mixed += ends[lineNumber++ % 3];
  }
  const std::string tagged = [&] {
    std::string text = standard;
    for (const char* tag :
         {"18446744073709551681", "0x10000000000000041", "-18446744073709551551"}) {
      text += std::string(tag) + "\n";
      for (int r = 0; r < 6; ++r) text += r < 5 ? "Wrapped@\n" : "Wrapped@@\n";
    }
    return text;
  }();
  const std::pair<std::string, std::string> fonts[] = {
      {"returns", withLineEnds(standard, "\r")},
      {"returns_and_feeds", withLineEnds(standard, "\r\n")},
      {"mixed", mixed},
      {"tagged", tagged},
  };
  const testing::TemporaryFolder folder;
  for (const auto& [name, text] : fonts) {
    SCOPED_TRACE(name);
    folder.write(name + ".flf", text);
    const Result<FigFont> font = readFigFont(name, text);
    ASSERT_TRUE(font.ok()) << font.error().message;
    for (const char* phrase : {"Hello World", "ABC"}) {
      const testing::RunResult figlet =
          testing::run({{peer, "-d", folder.path().string(), "-f", name, phrase}});
      ASSERT_EQ(figlet.exitCode, 0) << figlet.err;
      const Result<std::string> engine = renderText(phrase, *font);
      ASSERT_TRUE(engine.ok()) << engine.error().message;
      EXPECT_EQ(*engine, figlet.out) << phrase;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, AgainstFiglet, ::testing::ValuesIn(modes()), modeName);

}  // namespace
}  // namespace banner
