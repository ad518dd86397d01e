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
#include "banner/font_library.h"
#include "banner/quoting.h"
#include "banner/render.h"
#include "banner/store.h"
#include "figlet_differences.h"
#include "process_runner.h"

namespace banner {
namespace {

// One way of running both: FIGlet's options and the engine's equivalent.
struct Mode {
  // Becomes part of the test's name through modeName, so it must be unique and hold only letters,
  // digits and underscores: hence "m_minus1" for -m -1.
  std::string name;
  // One element for each argument, so an option and its value are two entries.
  std::vector<std::string> figletOptions;
  // Must ask for the same layout as figletOptions; a pair that doesn't match would show up as a
  // difference between the programs.
  RenderOptions options;
  bool utf8Input = false;  // FIGlet with -C utf8; otherwise both read bytes as Latin-1
};

std::vector<Mode> modes() {
  using enum HorizontalLayout;
  // Applies one change to default options, so each entry below states only what sets its mode
  // apart.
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
         // The rules count only together with kCustomRules, so both fields are set. 9 is 1 + 8,
         // two rules at once.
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

// The phrases bring in wrapping, repeated and trailing blanks, characters that smush, a single
// glyph, and empty lines. The last one has characters beyond ASCII: read as Latin-1, each of its
// UTF-8 bytes is a character of its own, so only the C_utf8 mode sees the letters as written.
const char* const kPhrases[] = {
    "Hello World",
    "The quick brown fox jumps over the lazy dog, 0123456789 times!",
    "a  b   c ",
    "{[(<|>)]} /\\ \\/ >< _|_ -- ~`'\"^ $@#%&*",
    "x",
    "one\ntwo three\n\n four\n",
    "Gr\u00FC\u00DFe, caf\u00E9 \u00C4\u00D6\u00DC \u20AC",
};

// Binary mode keeps carriage returns as they are. A file that can't be opened gives an empty
// string, which readFigFont then refuses, so the caller's check on the font reports it.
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

// Holds no state; it only ties the test to Mode, one run for each entry of modes().
class AgainstFiglet : public ::testing::TestWithParam<Mode> {};

TEST_P(AgainstFiglet, EveryFontAndPhrase) {
  const std::string peer = FIGLET_PEER_PATH;
  // The program's path is set by the build. Without the program there is nothing to compare with,
  // so the test is skipped and not failed.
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
    // Read from the same directory that FIGlet gets with -d, so both draw from one file and a
    // difference can't come from the font data.
    const Result<FigFont> font = readFigFont(name, readFile(file));
    ASSERT_TRUE(font.ok()) << font.error().message;
    for (const char* phrase : kPhrases) {
      std::vector<std::string> argv = {peer, "-d", BANNER_FONT_BUILD_DIR, "-f", name};
      argv.insert(argv.end(), mode.figletOptions.begin(), mode.figletOptions.end());
      if (mode.utf8Input) {
        argv.push_back("-C");
        argv.push_back(FIGLET_PEER_UTF8_CONTROL);
      }
      // The phrase goes last, after all the options.
      argv.push_back(phrase);
      const testing::RunResult figlet = testing::run({argv});
      // A nonzero status leaves no output to compare. The case is counted as a known difference in
      // every mode and printed, so it can be seen in the log.
      if (figlet.exitCode != 0) {
        // Right to left, FIGlet 2.2.5 can corrupt its own heap (see above) and die.
        ++compared;
        ++explained;
        std::cout << "FIGlet failed (status " << figlet.exitCode << ", signal " << figlet.signal
                  << ") on font " << name << ", phrase " << text::quote(phrase) << ": "
                  << figlet.err;
        continue;
      }

      // Decoded the way FIGlet reads its argument in this mode. The same characters serve the
      // checks for known differences below.
      const std::u32string chars = decode(phrase, mode.utf8Input);
      const Result<std::vector<std::string>> rows =
          render(std::u32string_view(chars), *font, mode.options);
      ASSERT_TRUE(rows.ok()) << rows.error().message;
      std::string engine;
      // The engine gives rows without line ends; FIGlet's output has a feed after each row, and
      // the comparison is exact.
      for (const std::string& row : *rows) engine += row + "\n";

      ++compared;
      if (engine == figlet.out) {
        ++agreed;
      } else if (drawsBytesThatAreNotUTF8(*font, chars) ||
                 readsPastTheLineRightToLeft(*font, chars, mode.options)) {
        // Known differences are looked up only once the outputs differ, so a font or phrase that
        // could trigger one but agrees still counts as agreed.
        ++explained;
      } else {
        // Records the failure without leaving the loops, so one run shows every font and phrase
        // that differs.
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

// Names each run after its mode instead of its index, so a single mode can be picked with a test
// filter.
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
    // The order matters where a line is empty. A lone "\r" is followed by a line ending in "\r\n",
    // so even an empty one gives "\r\r\n", still two line ends. Were "\n" next, the two would
    // merge into one and a line would be lost.
    const char* const ends[] = {"\n", "\r", "\r\n"};
    mixed += ends[lineNumber++ % 3];
  }
  const std::string tagged = [&] {
    std::string text = standard;
    // Each of these would come out as 65, the code of "A", if it wrapped around at 64 bits: the
    // first two are 2^64 + 65, the third is 65 - 2^64.
    for (const char* tag :
         {"18446744073709551681", "0x10000000000000041", "-18446744073709551551"}) {
      text += std::string(tag) + "\n";
      // Six rows, the last with a double endmark. The number has to match the height in the
      // standard font's header, or the next tag would be read as a row.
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
    // FIGlet reads the file while the engine reads `text` directly, so both get the same bytes.
    folder.write(name + ".flf", text);
    const Result<FigFont> font = readFigFont(name, text);
    ASSERT_TRUE(font.ok()) << font.error().message;
    // "ABC" is there for the tagged font: a tag that wrapped to 65 would draw "Wrapped" in place
    // of the A.
    for (const char* phrase : {"Hello World", "ABC"}) {
      const testing::RunResult figlet =
          testing::run({{peer, "-d", folder.path().string(), "-f", name, phrase}});
      // No failure of FIGlet is excused here, unlike in the comparison over all modes: these
      // phrases run with default options.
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
