// figtext's colour, filters and exports as a process: options and chains against exact bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "figtext_fixture.h"
#include "process_runner.h"

namespace banner::testing {
namespace {

// Runs figtext as a child process and holds its colours, filters and export formats to exact
// bytes. Tables of arguments and expected output go through one helper that checks status, error
// text and output, while refusals are matched against their messages. Other tests take their
// expectation from a second program or a second run: figtext's own plain output, an XML parser, or
// toilet where it is installed. The last two feed standard input, one line at a time through a
// live session and then as one long line.
struct OutputCase {
  std::vector<std::string> args;
  std::string out;
  // Emptied unless a case sets its own, because a NO_COLOR with a value would turn the default
  // export to text and the colour cases would lose their escapes.
  std::vector<std::string> env = {"NO_COLOR="};
};

// The expectations do not stop at a failure, so one run reports every case that differs, each
// labelled with its arguments and environment.
void expectOutputs(const std::vector<OutputCase>& cases) {
  for (const OutputCase& c : cases) {
    std::string shown;
    // Brackets show where each argument starts and ends, even one that holds spaces.
    for (const std::string& arg : c.args) shown += "[" + arg + "]";
    for (const std::string& setting : c.env) shown += " " + setting;
    SCOPED_TRACE(shown);
    const RunResult result = figtext(c.args, {.env = c.env});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, c.out);
  }
}

// The tiny fixture font draws "abc" as "a b c " over "_a_b_c": two rows that show
// what flips, turns, crops and the rainbow's shift from row to row do.
TEST(FigtextColour, FiltersAndChainsOnAFixtureFont) {
  const std::string d = fixtureFolder().path();
  const std::vector<std::string> tiny = {"-d", d, "-f", "tiny"};
  // Puts the font options first and the text last, so a case lists only what lies between them.
  // The list is taken by value because it is changed here.
  const auto with = [&tiny](std::vector<std::string> args) {
    args.insert(args.begin(), tiny.begin(), tiny.end());
    args.emplace_back("abc");
    return args;
  };
  // The quarter turns move cells in pairs of columns, so 6 by 2 becomes 4 by 3: left starts with
  // the last pair, "c " then "_c", and right with the first, "_a" then "a ". Flipping twice gives
  // the text back. The rainbow changes colour every two columns and starts one step later on the
  // next row: 35, 31, 33 above and 31, 33, 32 below, with blanks left uncoloured.
  expectOutputs({
      {with({}), "a b c \n_a_b_c\n"},
      {with({"--export", "text"}), "a b c \n_a_b_c\n"},
      {with({"-F", "flop", "--export", "text"}), "\u203ea\u203ep\u203ec\na p c \n"},
      {with({"-F", "flip", "--export", "text"}), " \u0254 d a\n\u0254_d_a_\n"},
      {with({"-F", "left", "--export", "text"}), "c _c\nb _b\na _a\n"},
      {with({"-F", "right", "--export", "text"}), "_aa \n_bb \n_cc \n"},
      {with({"-F", "crop:border", "--export", "text"}),
       "\u250c\u2500\u2500\u2500\u2500\u2500\u2500\u2510\n\u2502a b c \u2502\n"
       "\u2502_a_b_c\u2502\n\u2514\u2500\u2500\u2500\u2500\u2500\u2500\u2518\n"},
      // -F repeats and chains alike; empty names in a chain are skipped.
      {with({"-F", "crop", "-F", "border", "--export", "text"}),
       "\u250c\u2500\u2500\u2500\u2500\u2500\u2500\u2510\n\u2502a b c \u2502\n"
       "\u2502_a_b_c\u2502\n\u2514\u2500\u2500\u2500\u2500\u2500\u2500\u2518\n"},
      {with({"-F", "flip:", "-F", ":flip", "--export", "text"}), "a b c \n_a_b_c\n"},
      // A colouring filter writes utf8 to a pipe unasked, as TOIlet does.
      {with({"--gay"}),
       "\x1b[0;1;35;95ma\x1b[0m \x1b[0;1;31;91mb\x1b[0m \x1b[0;1;33;93mc\x1b[0m \n"
       "\x1b[0;1;31;91m_a\x1b[0;1;33;93m_b\x1b[0;1;32;92m_c\x1b[0m\n"},
      {with({"-F", "rainbow"}),
       "\x1b[0;1;35;95ma\x1b[0m \x1b[0;1;31;91mb\x1b[0m \x1b[0;1;33;93mc\x1b[0m \n"
       "\x1b[0;1;31;91m_a\x1b[0;1;33;93m_b\x1b[0;1;32;92m_c\x1b[0m\n"},
      {with({"--gay", "--export", "text"}), "a b c \n_a_b_c\n"},
  });
}

// The built-in term font draws each character as itself, one row high.
TEST(FigtextColour, ColoursExportsAndDepthsOnOneRow) {
  // With 256 colours, #ff8800 lands on levels 5, 2 and 0 of the colour cube, and 16 + 36 * 5 + 6 *
  // 2 + 0 is 208. Turning "b/" by 180 degrees reverses the order as well as the shapes, hence
  // "/q". The IRC strings are split after \x03 because a hex escape would otherwise take the
  // digits 13 as part of itself.
  expectOutputs({
      {{"-f", "term", "--metal", "b/"}, "\x1b[0;1;34;94mb/\x1b[0m\n"},
      {{"-f", "term", "-F", "180", "--export", "text", "b/"}, "/q\n"},
      {{"-f", "term", "--color", "red:blue", "b/"}, "\x1b[0;31;44mb/\x1b[0m\n"},
      {{"-f", "term", "--colour", "red:blue", "b/"}, "\x1b[0;31;44mb/\x1b[0m\n"},
      {{"-f", "term", "--color", "#ff8800", "--colors=256", "b/"}, "\x1b[0;38;5;208mb/\x1b[0m\n"},
      {{"-f", "term", "--color", "#ff8800", "--colors=true", "b/"},
       "\x1b[0;38;2;255;136;0mb/\x1b[0m\n"},
      {{"-f", "term", "--color", "#ff8800", "--export", "text", "b/"}, "b/\n"},
      {{"-f", "term", "--gay", "--export", "irc", "b/"},
       "\x03"
       "13b/\r\n"},
      {{"-f", "term", "--gay", "--irc", "b/"},
       "\x03"
       "13b/\r\n"},
      {{"-f", "term", "--export", "troff", "hi"},
       ".\\\" figtext\n.nf\n.fam C\n.if t .char \\[u002D] \\-\nhi\n.if t .rchar \\[u002D]\n"
       ".fam\n.fi\n"},
      {{"-f", "term", "--export", "svg", "hi"},
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
       "width=\"24\" height=\"20\" viewBox=\"0 0 24 20\" font-family=\"monospace\" "
       "font-size=\"20\">\n<title>figtext</title>\n<rect width=\"24\" height=\"20\" "
       "fill=\"#000000\"/>\n<text x=\"0 12\" y=\"16\" fill=\"#aaaaaa\">hi</text>\n</svg>\n"},
      // Information pages go through the export too.
      {{"-I", "1", "--gay", "--export", "text"}, "20205\n"},
  });
}

// NO_COLOR, set and not empty, turns the default export to text; a format named
// explicitly still writes colour, and shape filters still apply.
TEST(FigtextColour, NoColorDropsColourUnlessAFormatIsNamed) {
  // The third member replaces the default environment. The last case repeats the first with an
  // empty value and gets its colours back, so it is the value that counts and not the variable's
  // presence.
  expectOutputs({
      {{"-f", "term", "--gay", "b/"}, "b/\n", {"NO_COLOR=1"}},
      {{"-f", "term", "-F", "border:gay", "hi"},
       "\u250c\u2500\u2500\u2510\n\u2502hi\u2502\n\u2514\u2500\u2500\u2518\n",
       {"NO_COLOR=1"}},
      {{"-f", "term", "--gay", "--export", "utf8", "b/"},
       "\x1b[0;1;35;95mb/\x1b[0m\n",
       {"NO_COLOR=1"}},
      {{"-f", "term", "--gay", "b/"}, "\x1b[0;1;35;95mb/\x1b[0m\n", {"NO_COLOR="}},
  });
}

// The word list stands in place of a filter or format name, and the answer goes to standard output
// with status 0. The order of the entries is part of what is compared.
TEST(FigtextColour, FilterAndExportListsAreTOIletsLists) {
  const RunResult filters = figtext({"-F", "list"});
  EXPECT_EQ(filters.exitCode, 0);
  EXPECT_EQ(filters.out,
            "Available filters:\n"
            "\"crop\": crop unused blanks\n"
            "\"gay\": add a rainbow colour effect\n"
            "\"metal\": add a metallic colour effect\n"
            "\"flip\": flip horizontally\n"
            "\"flop\": flip vertically\n"
            "\"180\": rotate 180 degrees\n"
            "\"left\": rotate 90 degrees counterclockwise\n"
            "\"right\": rotate 90 degrees clockwise\n"
            "\"border\": surround text with a border\n"
            "\"rainbow\": add a rainbow colour effect (the same as \"gay\")\n");
  const RunResult formats = figtext({"--export", "list"});
  EXPECT_EQ(formats.exitCode, 0);
  EXPECT_EQ(formats.out,
            "Available export formats:\n"
            "\"text\": plain text, no colour\n"
            "\"ansi\": ANSI\n"
            "\"utf8\": UTF-8 with ANSI escape codes\n"
            "\"utf8cr\": UTF-8 with ANSI escape codes and MS-DOS line ends (CR LF)\n"
            "\"html\": HTML\n"
            "\"html3\": backwards-compatible HTML\n"
            "\"bbfr\": BBCode (French)\n"
            "\"irc\": IRC with mIRC colours\n"
            "\"svg\": SVG vector image\n"
            "\"troff\": troff source\n");
}

TEST(FigtextColour, UnknownFiltersFormatsAndColoursAreRefused) {
  struct Refusal {
    std::vector<std::string> args;
    std::string err;
  };
  // A chain is refused for a bad name after a good one, and names are matched by case, so "Gay" is
  // unknown though "gay" exists. The last case leaves -F without a value.
  const Refusal refusals[] = {
      {{"-F", "nope", "x"}, "figtext: unknown filter \"nope\" for -F (see figtext -F list)\n"},
      {{"-F", "border:Gay", "x"}, "figtext: unknown filter \"Gay\" for -F (see figtext -F list)\n"},
      {{"--export", "pdf", "x"},
       "figtext: unknown export format \"pdf\" for --export (see figtext --export list)\n"},
      {{"--color", "blurple", "x"},
       "figtext: unknown colour \"blurple\" (a palette name such as \"lightred\", \"default\", "
       "or #rrggbb) for --color (see figtext --help)\n"},
      {{"--color", ":", "x"},
       "figtext: no colour in \":\" (FG, FG:BG or :BG) for --color (see figtext --help)\n"},
      {{"--colors=17", "x"},
       "figtext: unknown value \"17\" for --colors: 16, 256 or true (see figtext --help)\n"},
      {{"-F"}, "figtext: option -F needs a value (see figtext --help)\n"},
  };
  for (const Refusal& r : refusals) {
    // The last case has a single argument, so the label repeats it instead of reading past the
    // end.
    SCOPED_TRACE(r.args.front() + " " + r.args[r.args.size() > 1 ? 1 : 0]);
    const RunResult result = figtext(r.args);
    EXPECT_EQ(result.exitCode, 1);
    // A refused run must write nothing to standard output, even though most cases also give a text
    // to draw.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, r.err);
  }
}

// --export text is the plain output, byte for byte, for banners, input and the extras.
TEST(FigtextColour, ExportTextIsThePlainOutput) {
  struct Plain {
    std::vector<std::string> args;
    std::optional<std::string> in;
  };
  const Plain cases[] = {
      {{"Hello World"}, std::nullopt},
      {{"-f", "slant", "-c", "-w", "40", "Hello World"}, std::nullopt},
      {{"-f", "mono9", "h\xc3\xa9"}, std::nullopt},
      {{"-f", "big", "-R"}, std::string("abc\n\nde f\n")},
      {{"--info", "standard"}, std::nullopt},
      {{"-I", "2"}, std::nullopt},
  };
  for (const Plain& c : cases) {
    SCOPED_TRACE(c.args.front());
    const RunResult plain = figtext(c.args, {.in = c.in});
    std::vector<std::string> exported = c.args;
    // The export goes in front so that the text, where there is one, stays the last argument.
    exported.insert(exported.begin(), {"--export", "text"});
    const RunResult text = figtext(exported, {.in = c.in});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_EQ(text.out, plain.out);
  }
}

// The documents are well formed for every task: an XML parser takes the SVG of
// banners of several input lines and of --info.
TEST(FigtextColour, SvgOfEveryTaskIsWellFormedXml) {
  // The shell's status is 0 only when the program is found; elsewhere the test is skipped, not
  // failed.
  if (std::system("command -v xmllint >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "no xmllint to parse the picture";
  }
  // The first command has no text of its own and draws standard input; the third carries its text
  // as an argument. Both texts hold characters that XML needs escaped.
  const std::vector<std::string> commands[] = {
      {"--gay", "--export", "svg"},
      {"--info", "standard", "--export", "svg"},
      {"-F", "border:metal", "--export", "svg", "<&>"},
  };
  for (const std::vector<std::string>& args : commands) {
    SCOPED_TRACE(args.front());
    const RunResult picture = figtext(args, {.in = "a<b\n\"q\"\n"});
    // Without a picture there is nothing to parse, so a failure here ends the test.
    ASSERT_EQ(picture.exitCode, 0);
    EXPECT_NE(picture.out.find("</svg>"), std::string::npos);
    // The final - makes xmllint read the picture from standard input, and its exit status tells
    // whether the document parsed.
    const RunResult parsed = run({.argv = {"/usr/bin/xmllint", "--noout", "-"}, .in = picture.out});
    EXPECT_EQ(parsed.exitCode, 0) << parsed.err;
  }
}

// The command gives TOIlet's options TOIlet's bytes, where both lay the text out alike
// (term and mono9 do); TOIlet's -E is figtext's --export.
TEST(FigtextColour, TheOptionsWriteWhatTOIletWrites) {
  if (std::system("command -v toilet >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "no toilet to compare with";
  }
  // The two argument lists are kept apart because the export option is spelled differently in each
  // program.
  struct PeerCase {
    std::vector<std::string> toilet;
    std::vector<std::string> figtext;
  };
  const PeerCase cases[] = {
      {{"--gay"}, {"--gay"}},
      {{"--metal"}, {"--metal"}},
      {{"-F", "border:gay"}, {"-F", "border:gay"}},
      {{"-F", "crop", "-F", "metal"}, {"-F", "crop", "-F", "metal"}},
      {{"-F", "flip"}, {"-F", "flip"}},
      {{"-F", "180:border"}, {"-F", "180:border"}},
      {{"--irc"}, {"--irc"}},
      {{"-F", "gay", "-E", "utf8cr"}, {"-F", "gay", "--export", "utf8cr"}},
      {{"-F", "metal", "-E", "ansi"}, {"-F", "metal", "--export", "ansi"}},
      {{"-F", "border", "-E", "bbfr"}, {"-F", "border", "--export", "bbfr"}},
  };
  for (const std::string font : {"term", "mono9"}) {
    for (const PeerCase& c : cases) {
      std::vector<std::string> toilet = {"/usr/bin/toilet", "-f", font};
      toilet.insert(toilet.end(), c.toilet.begin(), c.toilet.end());
      toilet.emplace_back("Hi b/");
      std::vector<std::string> ours = {"-f", font};
      ours.insert(ours.end(), c.figtext.begin(), c.figtext.end());
      ours.emplace_back("Hi b/");
      SCOPED_TRACE(font + " " + c.figtext.front() + " " + c.figtext.back());
      const RunResult expected = run({.argv = toilet});
      // The peer's output is the expectation, so it must have succeeded before the comparison
      // means anything.
      ASSERT_EQ(expected.exitCode, 0) << expected.err;
      EXPECT_EQ(figtext(ours, {.env = {"NO_COLOR="}}).out, expected.out);
    }
  }
}

// Each line of standard input is filtered and written as soon as its banner is done.
TEST(FigtextColour, EachInputLineIsFilteredAsItComes) {
  // A session starts the program by its path with the test's own environment, without the locale
  // settings that figtext() clears.
  Session session({FIGTEXT_PATH, "-f", "term", "-F", "border", "--export", "text"});
  session.write("a\n");
  // The lower right corner comes once in a frame, at its end. If the banner were held back until
  // the input ended, this read would give up after 20 seconds and the comparison would fail.
  EXPECT_EQ(session.readUntil("\u2518\n"),
            "\u250c\u2500\u2510\n\u2502a\u2502\n\u2514\u2500\u2518\n");
  session.write("b\n");
  EXPECT_EQ(session.readUntil("\u2518\n"),
            "\u250c\u2500\u2510\n\u2502b\u2502\n\u2514\u2500\u2518\n");
  // Closing the pipe is what ends the input. Draining the output before the wait also shows that
  // nothing was left over after the second frame.
  session.closeInput();
  EXPECT_EQ(session.readToEnd(), "");
  EXPECT_EQ(session.wait(), 0);
}

// A border frames a line's whole banner even when it is many KiB of rows: plain text may go out
// in pieces of any size, an export's block is the line's banner.
TEST(FigtextColour, ALongLinesBannerIsOneBlock) {
  // The phrase is 45 characters long, so 14 copies make a line of 630.
  std::string line;
  while (line.size() < 600) line += "The quick brown fox jumps over the lazy dog. ";
  const RunResult framed = figtext({"-F", "border", "--export", "text"}, {.in = line + "\n"});
  ASSERT_EQ(framed.exitCode, 0) << framed.err;
  // Makes sure the plain banner really exceeds 16 KiB; with a smaller one, a single frame would
  // prove little.
  ASSERT_GT(figtext({}, {.in = line + "\n"}).out.size(), std::size_t{16 * 1024});
  // Counts upper left corners, one for each frame. The corner takes three bytes in UTF-8, and
  // searching from the next byte cannot find the same one again.
  std::size_t tops = 0;
  for (std::size_t at = framed.out.find("\u250c"); at != std::string::npos;
       at = framed.out.find("\u250c", at + 1)) {
    ++tops;
  }
  EXPECT_EQ(tops, 1u);
}

}  // namespace
}  // namespace banner::testing
