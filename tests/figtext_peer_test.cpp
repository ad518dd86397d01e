// figtext against its peers: FIGlet 2.2.5 on the same options, and a browser on its HTML page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "figtext_fixture.h"
#include "process_runner.h"

namespace banner::testing {
namespace {

// FIGlet 2.2.5 and its fonts and control files, unpacked once from the pinned package.
class Figlet {
 public:
  Figlet() {
    if (!std::filesystem::exists(FIGTEXT_FIGLET_DEB)) return;
    char templ[] = "/tmp/figtext-figlet-XXXXXX";
    root_ = mkdtemp(templ);
    const RunResult unpacked =
        run({.argv = {"/usr/bin/dpkg-deb", "-x", FIGTEXT_FIGLET_DEB, root_}});
    if (unpacked.exitCode == 0 && std::filesystem::exists(program())) available_ = true;
  }
  ~Figlet() {
    std::error_code ignored;
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
  }
  bool available() const { return available_; }
  std::string program() const { return root_ + "/usr/bin/figlet-figlet"; }
  std::string folder() const { return root_ + "/usr/share/figlet"; }

 private:
  std::string root_;
  bool available_ = false;
};

const Figlet& figlet() {
  static const Figlet unpacked;
  return unpacked;
}

// The options that reach the layout engine, each as FIGlet reads it.
const std::vector<std::vector<std::string>> kOptionSets = {
    {},
    {"-k"},
    {"-W"},
    {"-S"},
    {"-s"},
    {"-o"},
    {"-m0"},
    {"-m-1"},
    {"-m-2"},
    {"-m1"},
    {"-m2"},
    {"-m4"},
    {"-m8"},
    {"-m16"},
    {"-m32"},
    {"-m63"},
    {"-m128"},
    {"-S", "-k"},
    {"-c"},
    {"-r"},
    {"-l"},
    {"-x"},
    {"-R"},
    {"-L"},
    {"-X"},
    {"-R", "-c"},
    {"-w", "20"},
    {"-w", "1"},
    {"-w", "200"},
    {"-c", "-w", "40"},
    {"-r", "-w", "40"},
    {"-C", "upper"},
    {"-C", "upper", "-N"},
    {"-D", "-E"},
    {"-n"},
    {"-t"},
};

const std::vector<std::string> kTexts = {
    "Hello World",
    "/\\ [] {} |_ <> () ~ ^",
    "a b  c   d",
    "The quick brown fox jumps over the lazy dog 0123456789",
};

// Lines from standard input: an empty one, leading blanks, one that wraps.
const std::string kInput = "ab\n\n  cd ef\nghi jkl mno pqr stu vwx yz\n x\n";

const std::vector<std::vector<std::string>> kInputOptionSets = {
    {}, {"-p"}, {"-p", "-w", "30"}, {"-c"}, {"-w", "30"}, {"-R"},
};

class FigtextAsFiglet : public ::testing::TestWithParam<std::string> {};

std::string shown(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) text += "[" + arg + "]";
  return text;
}

// Runs FIGlet and figtext on the same arguments, with `folder` as the font folder
// (and `ownArgs` before figtext's alone).
void expectSameAsFiglet(std::vector<std::string> args, const std::optional<std::string>& in,
                        const std::string& folder = figlet().folder(),
                        const std::vector<std::string>& ownArgs = {}) {
  SCOPED_TRACE(shown(ownArgs) + shown(args));
  args.insert(args.begin(), {"-d", folder});
  std::vector<std::string> peerArgs = args;
  peerArgs.insert(peerArgs.begin(), figlet().program());
  args.insert(args.begin(), ownArgs.begin(), ownArgs.end());
  const RunResult peer = run({.argv = peerArgs, .in = in});
  const RunResult ours = figtext(args, {.in = in});
  EXPECT_EQ(ours.out, peer.out);
  EXPECT_EQ(ours.exitCode, peer.exitCode);
  EXPECT_EQ(ours.err, "");
}

TEST_P(FigtextAsFiglet, PrintsWhatFigletPrints) {
  if (!figlet().available()) GTEST_SKIP() << "FIGlet's package is not in the font cache";
  const std::string& font = GetParam();
  for (const std::vector<std::string>& options : kOptionSets) {
    for (const std::string& text : kTexts) {
      std::vector<std::string> args = {"-f", font};
      args.insert(args.end(), options.begin(), options.end());
      args.push_back(text);
      expectSameAsFiglet(args, std::nullopt);
    }
  }
  for (const std::vector<std::string>& options : kInputOptionSets) {
    std::vector<std::string> args = {"-f", font};
    args.insert(args.end(), options.begin(), options.end());
    expectSameAsFiglet(args, kInput);
  }
}

// Every font FIGlet's package has. Its German letters are left out of the
// table for the three fonts that draw them as Latin-1 bytes, which FIGlet
// 2.2.5 drops from a glyph's rows and figtext keeps (see docs/figlet-differences.md).
INSTANTIATE_TEST_SUITE_P(EveryPackagedFont, FigtextAsFiglet,
                         ::testing::Values("banner", "big", "block", "bubble", "digital", "ivrit",
                                           "lean", "mini", "mnemonic", "script", "shadow", "slant",
                                           "small", "smscript", "smshadow", "smslant", "standard",
                                           "term"),
                         [](const ::testing::TestParamInfo<std::string>& font) {
                           return font.param;
                         });

TEST(FigtextAsFigletGerman, DashDGivesFigletsLettersWhereTheyAreDrawnInAscii) {
  if (!figlet().available()) GTEST_SKIP() << "FIGlet's package is not in the font cache";
  for (const std::string font : {"standard", "big", "slant", "banner", "script"}) {
    expectSameAsFiglet({"-f", font, "-D", "[\\]{|}~ ab"}, std::nullopt);
    expectSameAsFiglet({"-f", font, "-D", "-C", "upper", "{a"}, std::nullopt);
  }
}

TEST(FigtextAsFigletControlFiles, UtfEightAndLatinTwoInputReadAsFigletReadsThem) {
  if (!figlet().available()) GTEST_SKIP() << "FIGlet's package is not in the font cache";
  for (const std::string font : {"standard", "big", "small"}) {
    expectSameAsFiglet({"-f", font, "-C", "utf8", "h\xc3\xa9llo \xc3\x84"}, std::nullopt);
    expectSameAsFiglet({"-f", font, "-C", "8859-2", "\xb1\xe6"}, std::nullopt);
  }
}

// A single shift is spent on whatever character follows it, a space too; a g
// command in a later control file selects ISO 2022 again.
TEST(FigtextAsFigletControlFiles, ShiftsAndLaterCharacterSetsAsFigletReadsThem) {
  if (!figlet().available()) GTEST_SKIP() << "FIGlet's package is not in the font cache";
  expectSameAsFiglet({"-f", "big"}, std::string("\217 \262\n\216\001\262\n"));
  expectSameAsFiglet({"-C", "utf8", "-C", "jis0201"}, std::string("~\n"));
  expectSameAsFiglet({"-C", "jis0201", "-C", "utf8", "-f", "small"}, std::string("~\xc3\xa9\n"));
}

// A text's bytes, and how FIGlet reads them as figtext reads them by default:
// with -C utf8 when they are UTF-8, without when they are bytes; where figtext's
// reading is FIGlet's with neither, the text in UTF-8 that FIGlet reads alike.
struct ReadingCase {
  std::string what;
  std::string text;
  std::vector<std::string> figletReading;
  std::optional<std::string> figletText = std::nullopt;
};

const std::vector<std::string> kUtf8 = {"-C", "utf8"};

const ReadingCase kReadingCases[] = {
    {"ASCII", "Hello, World", {}},
    {"Latin-1 bytes", "caf\xe9 \xc4rger \xdf \xb1", {}},
    {"UTF-8 with accents", "caf\xc3\xa9 \xc3\x84rger \xc3\x9f \xc2\xb1", kUtf8},
    {"CJK", "\xe6\x97\xa5\xe6\x9c\xac ok", kUtf8},
    {"emoji", "ok \xf0\x9f\x98\x80!", kUtf8},
    {"invalid sequences", "\xc3( \xe2\x82 \xed\xa0\x80 \xc0\x80 \xff \xf8\x88\x80\x80\x80", {}},
    {"a single shift before a byte", "\x8f\xb2 \x8e\x01\xb2", {}},
    {"UTF-8 beside Latin-1 bytes", "\xc3\xa9\xe9 \xc3\x84\xc4", kUtf8,
     "\xc3\xa9\xc3\xa9 \xc3\x84\xc3\x84"},
    {"a single shift before UTF-8", "\x8f\xc3\xa9\xb2", kUtf8, "\xc3\xa9\xc2\xb2"},
};

// Each text with and without control files, from the arguments and from standard
// input: by default as FIGlet reads it with its reading's files; with -C utf8 as
// FIGlet with it; with --input=figlet as FIGlet without; translations on top alike.
TEST(FigtextAsFigletReading, TextsReadAsUtf8AndAsBytesPrintAsFigletPrintsThem) {
  if (!figlet().available()) GTEST_SKIP() << "FIGlet's package is not in the font cache";
  const auto with = [](std::vector<std::string> first, const std::vector<std::string>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
  };
  for (const std::string font : {"standard", "big"}) {
    for (const ReadingCase& c : kReadingCases) {
      SCOPED_TRACE(c.what);
      const std::string figletText = c.figletText.value_or(c.text);
      struct Run {
        std::vector<std::string> ours;
        std::vector<std::string> figlet;
        std::string figletText;
      };
      const Run runs[] = {
          {{}, c.figletReading, figletText},
          {{"-C", "upper"}, with(c.figletReading, {"-C", "upper"}), figletText},
          {kUtf8, kUtf8, c.text},
          {{"--input=figlet"}, {}, c.text},
          {{"--input=figlet", "-C", "upper"}, {"-C", "upper"}, c.text},
      };
      for (const Run& r : runs) {
        SCOPED_TRACE(shown(r.ours) + " against FIGlet's " + shown(r.figlet));
        for (const bool fromInput : {false, true}) {
          std::vector<std::string> ours = with({"-d", figlet().folder(), "-f", font}, r.ours);
          std::vector<std::string> peer =
              with({figlet().program(), "-d", figlet().folder(), "-f", font}, r.figlet);
          std::optional<std::string> ourIn;
          std::optional<std::string> peerIn;
          if (fromInput) {
            ourIn = c.text + "\n" + c.text + "\n";
            peerIn = r.figletText + "\n" + r.figletText + "\n";
          } else {
            ours.push_back(c.text);
            peer.push_back(r.figletText);
          }
          const RunResult expected = run({.argv = peer, .in = peerIn});
          const RunResult result = figtext(ours, {.in = ourIn});
          EXPECT_EQ(result.out, expected.out) << (fromInput ? "standard input" : "arguments");
          EXPECT_EQ(result.exitCode, 0);
          EXPECT_EQ(result.err, "");
        }
      }
    }
  }
}

TEST(FigtextAsFigletToilet, TlfFontsFromTheirPackagePrintAsFigletPrintsThem) {
  if (!figlet().available()) GTEST_SKIP() << "FIGlet's package is not in the font cache";
  std::vector<std::string> fonts;
  std::error_code error;
  for (std::filesystem::directory_iterator it(FIGTEXT_TLF_DIR, error), end; !error && it != end;
       it.increment(error)) {
    if (it->path().extension() == ".tlf") fonts.push_back(it->path().stem().string());
  }
  if (fonts.empty()) GTEST_SKIP() << "no TOIlet fonts in " FIGTEXT_TLF_DIR;
  const std::vector<std::vector<std::string>> optionSets = {{},     {"-k"}, {"-W"}, {"-S"},
                                                            {"-o"}, {"-c"}, {"-R"}, {"-w", "30"}};
  for (const std::string& font : fonts) {
    for (const std::vector<std::string>& options : optionSets) {
      for (const std::string text : {"Hello World", "a/\\b [x] h\xc3\xa9"}) {
        std::vector<std::string> args = {"-f", font};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(text);
        // The text has UTF-8 in it, which FIGlet without -C reads a byte a character;
        // wideterm's fullwidth cells FIGlet counts as one column each.
        expectSameAsFiglet(args, std::nullopt, FIGTEXT_TLF_DIR,
                           {"--input=figlet", "--width-unit=characters"});
      }
    }
  }
}

// The page's <pre> as a browser holds it: what --dump-dom serialises between
// "<pre>" and "</pre>", with the serialiser's entities turned back into characters.
std::string preText(const std::string& dom) {
  const std::size_t start = dom.find("<pre>");
  const std::size_t end = dom.find("</pre>");
  if (start == std::string::npos || end == std::string::npos) return "(no <pre> in the page)";
  const std::string inner = dom.substr(start + 5, end - start - 5);
  std::string text;
  for (std::size_t i = 0; i < inner.size(); ++i) {
    // The page sets wide and non-ASCII characters in cells of their own (<span>s);
    // the serialiser escapes a '<' of the text, so one left opens a tag, which is dropped.
    if (inner[i] == '<') {
      const std::size_t close = inner.find('>', i);
      if (close == std::string::npos) break;
      i = close;
      continue;
    }
    bool replaced = false;
    // The serialiser writes U+00A0 (which some fonts draw with) as &nbsp;.
    for (const auto& [entity, character] : {std::pair{"&amp;", "&"},
                                            {"&lt;", "<"},
                                            {"&gt;", ">"},
                                            {"&quot;", "\""},
                                            {"&nbsp;", "\u00A0"}}) {
      if (inner.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
        text += character;
        i += std::char_traits<char>::length(entity) - 1;
        replaced = true;
        break;
      }
    }
    if (!replaced) text += inner[i];
  }
  return text;
}

TEST(FigtextHtml, ABrowserShowsThePlainTextOfEachBanner) {
  if (std::system("command -v chromium >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "no chromium to open the page";
  }
  struct PageCase {
    std::vector<std::string> args;
    std::optional<std::string> in;
  };
  const PageCase cases[] = {
      {{"Hello World"}, std::nullopt},
      {{"-f", "big", "<a href=\"x\">&amp;</a>"}, std::nullopt},
      {{"-f", "slant", "-c", "-w", "60", "Tags & \"quotes\""}, std::nullopt},
      // The first row is empty: the page must not lose it to the parser.
      {{"-f", "term"}, std::string("\n<&>\n")},
      {{"--info", "standard"}, std::nullopt},
      // Every font, with its names: a page to choose a font from.
      {{"-d", "/nonexistent", "--gallery", "Hi"}, std::nullopt},
  };
  char templ[] = "/tmp/figtext-html-XXXXXX";
  const std::string folder = mkdtemp(templ);
  for (const PageCase& c : cases) {
    SCOPED_TRACE(shown(c.args));
    const RunResult plain = figtext(c.args, {.in = c.in});
    std::vector<std::string> htmlArgs = c.args;
    htmlArgs.insert(htmlArgs.begin(), {"--format", "html"});
    const RunResult page = figtext(htmlArgs, {.in = c.in});
    ASSERT_EQ(page.exitCode, 0);
    const std::string file = folder + "/page.html";
    std::ofstream(file, std::ios::binary) << page.out;
    const RunResult dom = dumpDomInChromium(file, folder + "/profile");
    ASSERT_EQ(dom.exitCode, 0) << dom.err;
    EXPECT_EQ(preText(dom.out), plain.out);
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace
}  // namespace banner::testing
