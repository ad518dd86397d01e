// figtext as a process: options, input, terminal, errors, output failures, extras.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "figtext_fixture.h"
#include "process_runner.h"

namespace banner::testing {
namespace {

struct BannerCase {
  std::vector<std::string> args;
  std::string expected;
  std::optional<std::string> in = std::nullopt;  // standard input, when there are no words
};

// "Hi" in standard, smushed, as FIGlet 2.2.5 prints it.
const std::string kHi =
    " _   _ _ \n"
    "| | | (_)\n"
    "| |_| | |\n"
    "|  _  | |\n"
    "|_| |_|_|\n"
    "         \n";

TEST(FigtextBanner, PrintsTheTextAsFigletDoesForEachOption) {
  const FixtureFolder& folder = fixtureFolder();
  const std::string d = folder.path();
  const BannerCase cases[] = {
      {{"Hi"}, kHi},
      {{"-k", "Hi"},
       " _   _  _ \n"
       "| | | |(_)\n"
       "| |_| || |\n"
       "|  _  || |\n"
       "|_| |_||_|\n"
       "          \n"},
      {{"-W", "Hi"},
       "  _   _   _ \n"
       " | | | | (_)\n"
       " | |_| | | |\n"
       " |  _  | | |\n"
       " |_| |_| |_|\n"
       "            \n"},
      {{"-m", "-1", "Hi"},
       "  _   _   _ \n"
       " | | | | (_)\n"
       " | |_| | | |\n"
       " |  _  | | |\n"
       " |_| |_| |_|\n"
       "            \n"},
      {{"-f", "slant", "-c", "-w", "20", "Hi"},
       "        __  ___ \n"
       "       / / / (_)\n"
       "      / /_/ / / \n"
       "     / __  / /  \n"
       "    /_/ /_/_/   \n"
       "                \n"},
      // Too wide for 12 columns: the second word wraps onto a second block.
      {{"-w", "12", "Hi", "Hi"}, kHi + kHi},
      {{"-f", "term", "-c", "-w", "11", "ab", "cd"}, "   ab cd\n"},
      {{"-f", "term", "-r", "-w", "6", "abc"}, "  abc\n"},
      {{"-f", "term", "-R", "abc"}, std::string(76, ' ') + "cba\n"},
      // The font's German letters are single Latin-1 bytes (FIGlet 2.2.5 drops such bytes),
      // written as they are when the text is read as FIGlet reads it.
      {{"-f", "term", "--input=figlet", "-D", "[ab]"},
       "\xC4"
       "ab\xDC\n"},
      {{"-f", "term", "a\nb", "c"}, "a\nb c\n"},
      {{"-f", "term", ""}, ""},
      // The fixture font's hardblanks print as spaces; fitting is its default.
      {{"-d", d, "-f", "tiny", "ab @"}, "a b   @ \n_a_b_ _@\n"},
      {{"-d", d, "-f", "tiny", "-S", "ab"}, "ab \n__b\n"},
      {{"-d", d, "-f", "tiny", "-C", "shift", "abcd"}, "x y z d \n_x_y_z_d\n"},
      {{"-d", d, "-f", "tiny", "-C", "shift", "-N", "abcd"}, "a b c d \n_a_b_c_d\n"},
      {{"-f", d + "/tiny.flf", "ab"}, "a b \n_a_b\n"},
      // A file of that very name is taken; only a name found nowhere gets a suggestion.
      {{"-d", d, "-f", "TERM", "ab"}, "a b \n_a_b\n"},
      {{"-f", d + "/tiny", "ab"}, "a b \n_a_b\n"},
      // Standard input: each line is a block; an empty line is a block of empty rows.
      {{"-d", d, "-f", "tiny"}, "a b \n_a_b\n\n\nc d \n_c_d\n", "ab\n\ncd\n"},
      {{"-f", "term", "-p"}, "ab c \n", "ab\nc\n"},
      {{"-f", "term"}, "ab\nc\n", "ab\nc"},  // a last line without its line feed
  };
  for (const BannerCase& c : cases) {
    std::string shown;
    for (const std::string& arg : c.args) shown += "[" + arg + "]";
    SCOPED_TRACE(shown);
    const RunResult result = figtext(c.args, {.in = c.in});
    EXPECT_EQ(result.out, c.expected);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitCode, 0);
  }
}

// wideterm draws fullwidth letters, two columns each: the width, centring and right
// justification count columns unless --width-unit=characters asks for FIGlet's count.
TEST(FigtextBanner, WidthsCountTerminalColumns) {
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  const Case cases[] = {
      {{"-f", "wideterm", "-w", "12", "Hello World"}, "Ｈｅｌｌｏ\nＷｏｒｌｄ\n"},
      {{"-f", "wideterm", "-c", "-w", "30", "Hi"}, std::string(13, ' ') + "Ｈｉ\n"},
      {{"-f", "wideterm", "-r", "-w", "30", "Hi"}, std::string(25, ' ') + "Ｈｉ\n"},
      {{"-f", "wideterm", "--width-unit=characters", "-r", "-w", "30", "Hi"},
       std::string(27, ' ') + "Ｈｉ\n"},
      {{"-f", "wideterm", "--width-unit=columns", "-c", "-w", "30", "Hi"},
       std::string(13, ' ') + "Ｈｉ\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const RunResult result = figtext(c.args);
    EXPECT_EQ(result.out, c.expected);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitCode, 0);
  }
  const RunResult bad = figtext({"--width-unit=cells", "x"});
  EXPECT_EQ(bad.out, "");
  EXPECT_NE(bad.err.find("width-unit"), std::string::npos) << bad.err;
  EXPECT_NE(bad.exitCode, 0);
}

// The fixture's stack font: "a" over "_", "b" under "|", "c" under "-", "d" all
// bars, "e" over a blank and "f" under one; its header asks for vertical smushing
// by the underscore rule, which only the standard's reading applies by default.
TEST(FigtextLayout, EachVerticalLayoutAndTheStandardsReadingOfTheHeader) {
  const std::string d = fixtureFolder().path();
  const BannerCase cases[] = {
      {{"a\nb"}, "a\n_\n|\nb\n"},  // full height, as FIGlet stacks lines
      {{"--vertical=font", "a\nb"}, "a\n_\n|\nb\n"},
      {{"--vertical=full-height", "e\nf"}, "e\n \n \nf\n"},
      {{"--vertical=fitting", "e\nf"}, "e\nf\n"},
      {{"--vertical=fitting", "a\nb"}, "a\n_\n|\nb\n"},
      {{"--vertical=smushing", "a\nb"}, "a\n|\nb\n"},
      {{"--vertical=smushing", "a\nc"}, "a\n_\n-\nc\n"},
      {{"--vertical=universal", "a\nc"}, "a\n-\nc\n"},
      {{"--vertical=universal", "--vertical=font", "a\nc"}, "a\n_\n-\nc\n"},
      {{"--vertical=8", "a\nc"}, "a\n=\nc\n"},
      {{"--vertical=16", "d\nd"}, "|\n|\n"},
      {{"--vertical=16", "--vertical=fitting", "d\nd"}, "|\n|\n|\n|\n"},
      {{"--interpretation=standard", "a\nb"}, "a\n|\nb\n"},
      {{"--interpretation=standard", "--vertical=full-height", "a\nb"}, "a\n_\n|\nb\n"},
      {{"--interpretation=standard", "--interpretation=figlet", "a\nb"}, "a\n_\n|\nb\n"},
      // Glyphs one column wide smush only in the standard's reading.
      {{"-S", "ab"}, "a|\n_b\n"},
      {{"-S", "--interpretation=standard", "ab"}, "|\nb\n"},
      // Each line of standard input is a line of output: the layout stacks them alike.
      {{"--vertical=smushing"}, "a\n|\nb\n", "a\nb\n"},
  };
  for (const BannerCase& c : cases) {
    std::vector<std::string> args = {"-d", d, "-f", "stack"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string shown;
    for (const std::string& arg : args) shown += "[" + arg + "]";
    SCOPED_TRACE(shown);
    const RunResult result = figtext(args, {.in = c.in});
    EXPECT_EQ(result.out, c.expected);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitCode, 0);
  }
}

TEST(FigtextBanner, FigletFontDirIsTheDefaultFolderAndDashDReplacesIt) {
  const std::string d = fixtureFolder().path();
  const RunResult fromEnvironment = figtext({"-f", "tiny", "ab"}, {.env = {"FIGLET_FONTDIR=" + d}});
  EXPECT_EQ(fromEnvironment.out, "a b \n_a_b\n");
  EXPECT_EQ(fromEnvironment.exitCode, 0);
  const RunResult replaced =
      figtext({"-d", "/nonexistent", "-f", "tiny", "ab"}, {.env = {"FIGLET_FONTDIR=" + d}});
  EXPECT_EQ(replaced.exitCode, 1);
  EXPECT_EQ(figtext({"-I2"}, {.env = {"FIGLET_FONTDIR=" + d}}).out, d + "\n");
  EXPECT_EQ(figtext({"-I2", "-d", "/x", "-d", "/y"}, {.env = {"FIGLET_FONTDIR=" + d}}).out, "/y\n");
}

TEST(FigtextBanner, WritesEachBlockInOneWrite) {
  const RunResult result =
      figtext({"-f", "term"}, {.out = Stream::kPacketPipe, .in = std::string("ab\nc\n")});
  EXPECT_EQ(result.out, "ab\nc\n");
  // Both lines arrive in one read, so their two banners are one block; never a write per character.
  for (const std::size_t size : result.outWrites) EXPECT_GE(size, 2u);
  const RunResult arguments = figtext({"Hi"}, {.out = Stream::kPacketPipe});
  EXPECT_EQ(arguments.outWrites, (std::vector<std::size_t>{60}));
}

// Standard input as a person or `tail -f` gives it: a line, a pause, another line.
TEST(FigtextInput, EachLinesBannerIsWrittenBeforeTheNextLineIsRead) {
  Session session({FIGTEXT_PATH, "-f", "term"});
  session.write("first\n");
  EXPECT_EQ(session.readAtLeast(6), "first\n");  // before the second line exists
  session.write("second\n");
  EXPECT_EQ(session.readAtLeast(7), "second\n");
  session.closeInput();
  EXPECT_EQ(session.readToEnd(), "");
  EXPECT_EQ(session.wait(), 0);
}

TEST(FigtextInput, ANonBlockingStandardInputIsWaitedFor) {
  Session session({FIGTEXT_PATH, "-f", "term"}, /*nonBlockingInput=*/true);
  session.write("first\n");
  EXPECT_EQ(session.readAtLeast(6), "first\n");
  session.write("second\n");  // read after at least one read found nothing yet
  session.closeInput();
  EXPECT_EQ(session.readToEnd(), "second\n");
  EXPECT_EQ(session.wait(), 0);
}

TEST(FigtextInput, AnHtmlPageGrowsLineByLine) {
  Session session({FIGTEXT_PATH, "-f", "term", "--format", "html"});
  session.write("a<b\n");
  const std::string start = session.readUntil("a&lt;b\n");
  EXPECT_NE(start.find("<pre>\n"), std::string::npos);
  session.closeInput();
  EXPECT_EQ(session.readToEnd(), "</pre>\n</body>\n</html>\n");
  EXPECT_EQ(session.wait(), 0);
}

// However the input is cut into reads (its lines, its UTF-8 sequences, a line longer
// than what figtext holds of one), the output is the same: the banners of the whole
// text in one read, of a byte per read, and of reads that end anywhere.
TEST(FigtextInput, TheOutputIsTheSameWhetherTheTextComesInOneReadOrAByteAtATime) {
  const std::string d = fixtureFolder().path();
  struct ReadCase {
    std::vector<std::string> args;
    std::string in;
  };
  std::string longLine;  // over 16 KiB without a line feed, held and laid out in pieces
  while (longLine.size() < 17000) longLine += "many words in one long line ";
  const ReadCase cases[] = {
      {{}, "Hello\n\nWorld, and a line long enough to wrap at eighty columns\nno line feed"},
      {{"-p", "-c", "-w", "40"}, "a paragraph\nof two lines\n\n  and one more\n"},
      {{"-R", "-f", "slant"}, "right to left\nand back\n"},
      // Two-byte UTF-8 letters (the fixture font draws them as '#'), and a shift to the
      // upper half of Latin-1 (SO, SI) that holds within its line.
      {{"-d", d, "-f", "tiny", "-C", "utf8"}, "\xc3\xa4x\xc3\x9f\n\xc3\xbc\n"},
      {{"-d", d, "-f", "tiny"},
       "ab\x0e"
       "d\x0f"
       "c\nd\n"},
      // UTF-8 beside Latin-1 bytes, a single shift and a lead byte before ASCII, read by default.
      {{"-f", "term"}, "caf\xe9 caf\xc3\xa9 \x8f\xb2\n\xc3(\n"},
      {{"-f", "term", "--format", "html"}, "a<b\nc&d\n"},
      {{"-f", "small", "-w", "200"}, longLine + "\nafter it\n"},
  };
  for (const ReadCase& c : cases) {
    std::string shown;
    for (const std::string& arg : c.args) shown += "[" + arg + "]";
    SCOPED_TRACE(shown);
    // Packets of PIPE_BUF bytes: the whole of a short text is one read.
    const RunResult whole = figtext(c.args, {.in = c.in, .inPacketBytes = 4096});
    EXPECT_EQ(whole.exitCode, 0);
    EXPECT_EQ(whole.err, "");
    EXPECT_NE(whole.out, "");
    for (const std::size_t bytes : {1u, 7u}) {
      SCOPED_TRACE(bytes);
      const RunResult pieces = figtext(c.args, {.in = c.in, .inPacketBytes = bytes});
      EXPECT_EQ(pieces.exitCode, 0);
      EXPECT_EQ(pieces.out, whole.out);
    }
  }
}

// A line longer than figtext decodes at a time is cut only where no shift or escape holds: a
// shift to the upper half of Latin-1 early in the line still holds thousands of bytes on, as the
// UTF-8 text of the same letters shows them.
TEST(FigtextInput, AShiftHoldsToTheEndOfALongLine) {
  std::string shifted = "plain words first ";
  std::string expected = shifted;
  shifted += '\x0e';
  for (int i = 0; i < 900; ++i) {
    shifted += "abc de ";
    // "a", "b", "c", "d", "e" shifted: U+00E1 to U+00E5, in UTF-8.
    expected += "\xc3\xa1\xc3\xa2\xc3\xa3 \xc3\xa4\xc3\xa5 ";
  }
  shifted += '\n';
  expected += '\n';
  const RunResult fromShifts = figtext({"-w", "200"}, {.in = shifted});
  const RunResult fromUtf8 = figtext({"-w", "200"}, {.in = expected});
  EXPECT_EQ(fromShifts.exitCode, 0);
  EXPECT_EQ(fromShifts.err, "");
  EXPECT_EQ(fromShifts.out, fromUtf8.out);
}

TEST(FigtextInput, AVeryLongLineIsLaidOutInPiecesWithinTheWidth) {
  // Two megabytes without a line feed or a blank: FIGlet's fixed buffers have no answer to it.
  const std::string line(2 << 20, 'x');
  const RunResult result = figtext({"-f", "term", "-w", "40"}, {.in = line});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out.size(), line.size() + line.size() / 39 + 1);
  std::istringstream rows(result.out);
  for (std::string row; std::getline(rows, row);) ASSERT_LE(row.size(), 39u);
}

TEST(FigtextInput, AHugeWidthIsLaidOutAsTheWidestTheLayoutHolds) {
  // 300,000 letters seven columns wide: over two million columns in one line.
  const std::string line(300000, 'x');
  const RunResult result = figtext({"-f", "banner", "-w", "2147483647"}, {.in = line});
  EXPECT_EQ(result.exitCode, 0);
  std::istringstream rows(result.out);
  std::size_t count = 0;
  for (std::string row; std::getline(rows, row); ++count) ASSERT_LE(row.size(), 65535u);
  EXPECT_GT(count, 8u * 30);  // blocks of eight rows, each at most 65,535 columns
  EXPECT_EQ(figtext({"-w", "2147483647", "-I4"}).out, "2147483647\n");  // as given
}

TEST(FigtextTerminal, DashTTakesTheWidthOfTheControllingTerminal) {
  if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1)";
  struct TerminalCase {
    std::string options;
    std::string expected;  // what the terminal shows, with its CR LF line ends
  };
  const TerminalCase cases[] = {
      {"-t -I4", "57\r\n"},
      {"-w 30 -t -I4", "57\r\n"},
      {"-t -w 30 -I4", "30\r\n"},
      // Standard output is a pipe here: the width still comes from the terminal.
      {"-t -I4 | cat", "57\r\n"},
      {"-f term -t -c hi", std::string(27, ' ') + "hi\r\n"},
  };
  for (const TerminalCase& c : cases) {
    SCOPED_TRACE(c.options);
    const std::string command =
        "stty cols 57 rows 20; " + std::string(FIGTEXT_PATH) + " " + c.options;
    const RunResult result = run({.argv = {"/usr/bin/script", "-qec", command, "/dev/null"}});
    EXPECT_EQ(result.out, c.expected);
    EXPECT_EQ(result.exitCode, 0);
  }
  // Without a controlling terminal the width stays as it was.
  const RunResult detached =
      run({.argv = {"/usr/bin/setsid", FIGTEXT_PATH, "-w", "33", "-t", "-I4"}});
  EXPECT_EQ(detached.out, "33\n");
}

struct ErrorCase {
  std::vector<std::string> args;
  std::string message;  // the whole of standard error
};

TEST(FigtextErrors, EachRefusalIsOneLineAndStatusOne) {
  const std::string d = fixtureFolder().path();
  const ErrorCase cases[] = {
      {{"-q"}, "figtext: unknown option -q (see figtext --help)\n"},
      {{"-kq", "x"}, "figtext: unknown option -q (see figtext --help)\n"},
      {{"--bogus"}, "figtext: unknown option --bogus (see figtext --help)\n"},
      {{"-\x1b[2J"}, "figtext: unknown option \"-\\x1b\" (see figtext --help)\n"},
      {{"--\xff"}, "figtext: unknown option \"--\\xff\" (see figtext --help)\n"},
      {{"-w"}, "figtext: option -w needs a value (see figtext --help)\n"},
      {{"hi", "-f"}, "figtext: option -f needs a value (see figtext --help)\n"},
      {{"--info"}, "figtext: option --info needs a value (see figtext --help)\n"},
      {{"--format", "pdf", "x"},
       "figtext: unknown format \"pdf\" for --format: text or html (see figtext --help)\n"},
      {{"--input=latin1", "x"},
       "figtext: unknown value \"latin1\" for --input: utf8, figlet or locale (see figtext "
       "--help)\n"},
      {{"--missing=maybe", "x"},
       "figtext: unknown value \"maybe\" for --missing: skip, warn or error (see figtext "
       "--help)\n"},
      {{"--interpretation", "toilet", "x"},
       "figtext: unknown value \"toilet\" for --interpretation: figlet or standard (see figtext "
       "--help)\n"},
      {{"--vertical=32", "x"},
       "figtext: unknown value \"32\" for --vertical: font, full-height, fitting, smushing, "
       "universal or rules 1 to 31 (see figtext --help)\n"},
      {{"--vertical=0", "x"},
       "figtext: unknown value \"0\" for --vertical: font, full-height, fitting, smushing, "
       "universal or rules 1 to 31 (see figtext --help)\n"},
      {{"--vertical"}, "figtext: option --vertical needs a value (see figtext --help)\n"},
      {{"-f", "SLANT", "hi"},
       "figtext: no font named \"SLANT\"; did you mean \"Slant\" or \"slant\"?\n"},
      {{"-f", "ansi_shadow", "hi"},
       "figtext: no font named \"ansi_shadow\"; did you mean \"ANSI Shadow\"?\n"},
      // A typing slip: a swap, a missing letter, a wrong one; in the font folder too.
      {{"-f", "slnat", "hi"},
       "figtext: no font named \"slnat\"; did you mean \"Slant\" or \"slant\"?\n"},
      {{"-f", "ANSI Shadw", "hi"},
       "figtext: no font named \"ANSI Shadw\"; did you mean \"ANSI Shadow\"?\n"},
      {{"-d", d, "-f", "tinu", "hi"}, "figtext: no font named \"tinu\"; did you mean \"tiny\"?\n"},
      {{"-d", d, "-f", "TINY", "hi"}, "figtext: no font named \"TINY\"; did you mean \"tiny\"?\n"},
      {{"-f", "big money ne", "hi"},
       "figtext: no font named \"big money ne\"; did you mean \"Big Money-ne\"?\n"},
      {{"-d", d, "-f", "nosuch", "hi"},
       "figtext: no font named \"nosuch\", not built in, in \"" + d +
           "\" or \".\" (as it is or with .flf or .tlf)\n"},
      {{"-f", d + "/nosuch.flf", "hi"},
       "figtext: no file \"" + d + "/nosuch.flf\" (nor with .flf or .tlf added)\n"},
      {{"-f", d + "/folder.flf", "hi"}, "figtext: \"" + d + "/folder.flf\": is a directory\n"},
      {{"-d", d, "-f", "broken", "hi"},
       "figtext: font \"" + d +
           "/broken.flf\" line 1: no header line (\"flf2a\" or \"tlf2a\" and the font's "
           "numbers)\n"},
      {{"-d", d, "-C", "nosuch", "hi"},
       "figtext: no control file named \"nosuch\" in \"" + d +
           "\" or \".\" (as it is or with .flc)\n"},
      {{"-d", d, "--info", "BIG"},
       "figtext: no font named \"BIG\"; did you mean \"Big\" or \"big\"?\n"},
  };
  for (const ErrorCase& c : cases) {
    std::string shown;
    for (const std::string& arg : c.args) shown += "[" + arg + "]";
    SCOPED_TRACE(shown);
    const RunResult result = figtext(c.args, {.closeStdin = true});
    EXPECT_EQ(result.err, c.message);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.exitCode, 1);
  }
}

TEST(FigtextErrors, ABadControlFileIsRefusedByName) {
  const std::string d = fixtureFolder().path();
  const RunResult result = figtext({"-d", d, "-C", "bad", "hi"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "");
  ASSERT_TRUE(result.err.starts_with("figtext: ")) << result.err;
  EXPECT_NE(result.err.find("bad.flc"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
}

// With its address space limited (prlimit), a line too wide for the memory left is an
// error message and status 1, not an abort by the C++ runtime. The line is of the
// tallest built-in font (doh, 25 rows) at the widest layout: figtext starts in about
// 2.5 MB and the line needs over 5.5 MB.
TEST(FigtextOutput, RunningOutOfMemoryIsAnErrorWithStatusOne) {
#if defined(BANNER_SANITIZED)
  GTEST_SKIP() << "AddressSanitizer needs an unlimited address space";
#else
  const RunResult result =
      run({.argv = {"/usr/bin/prlimit", "--as=4000000", FIGTEXT_PATH, "-f", "doh", "-w", "2000000"},
           .in = std::string(2000000, 'x') + "\n"});
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "figtext: out of memory\n");
#endif
}

TEST(FigtextOutput, AFailedWriteIsReportedOnceWithStatusOne) {
  struct OutputCase {
    Stream out;
    std::string message;
  };
  const OutputCase cases[] = {
      {Stream::kFullDevice, "figtext: write error: No space left on device\n"},
      {Stream::kClosed, "figtext: write error: Bad file descriptor\n"},
  };
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.message);
    // Many lines, so that later banners would fail again if the first failure did not end the run.
    const RunResult result = figtext({}, {.out = c.out, .in = std::string(1000, '\n')});
    EXPECT_EQ(result.err, c.message);
    EXPECT_EQ(result.exitCode, 1);
  }
  // As cat does: a full non-blocking pipe is a failed write, not a wait. (The
  // runner reads it only once figtext has ended, so the text is in the arguments.)
  const RunResult full = figtext({"Hello"}, {.out = Stream::kFullNonBlocking});
  EXPECT_EQ(full.err, "figtext: write error: Resource temporarily unavailable\n");
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_EQ(full.out, std::string(full.prefilled, 'f'));
}

TEST(FigtextOutput, AReaderThatHasGoneEndsItQuietlyBySigpipe) {
  for (const PipeSignal state :
       {PipeSignal::kDefault, PipeSignal::kIgnored, PipeSignal::kBlocked}) {
    SCOPED_TRACE(static_cast<int>(state));
    const RunResult result = figtext({"Hello"}, {.out = Stream::kBrokenPipe, .sigpipe = state});
    EXPECT_EQ(result.signal, SIGPIPE);
    EXPECT_EQ(result.err, "");
  }
  // As a shell pipeline: head takes three rows and leaves; figtext says nothing.
  const std::string pipeline = "yes Hello | head -c 100000 | " + std::string(FIGTEXT_PATH) +
                               " | head -3 >/dev/null; echo \"${PIPESTATUS[2]}\"";
  const RunResult result = run({.argv = {"/bin/bash", "-c", pipeline}});
  EXPECT_EQ(result.out, std::to_string(128 + SIGPIPE) + "\n");
  EXPECT_EQ(result.err, "");
}

TEST(FigtextOutput, AStandardErrorThatFailsChangesNothingButTheMessage) {
  for (const Stream err : {Stream::kClosed, Stream::kBrokenPipe, Stream::kFullDevice}) {
    const RunResult result = figtext({"-q"}, {.err = err});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.signal, 0);
  }
}

TEST(FigtextInformation, InfoCodesPrintFigletsFactsWithoutReadingTheFont) {
  const std::map<std::string, std::string> cases = {
      {"1", "20205\n"}, {"2", "/some/folder\n"}, {"3", "nosuch\n"},
      {"4", "80\n"},    {"5", "flf2 tlf2\n"},    {"6", ""},
      {"1000", ""},
  };
  for (const auto& [code, expected] : cases) {
    SCOPED_TRACE(code);
    const RunResult result =
        figtext({"-d", "/some/folder", "-f", "nosuch.flf", "-C", "nosuch", "-I", code, "text"});
    EXPECT_EQ(result.out, expected);
    EXPECT_EQ(result.exitCode, 0);
  }
  EXPECT_EQ(figtext({"-I1", "-I3"}).out, "standard\n");
  EXPECT_EQ(figtext({"-w", "50abc", "-w", "0", "-w", "-3", "-I4"}).out, "50\n");
  EXPECT_EQ(figtext({"-f", "x.TLF", "-I3"}).out, "x\n");
  // glibc's atoi: strtol cut to 32 bits, so 2^32 + 50 is 50, and 2^31 is negative and ignored.
  EXPECT_EQ(figtext({"-w", "4294967346", "-I4"}).out, "50\n");
  EXPECT_EQ(figtext({"-w", "2147483648", "-I4"}).out, "80\n");
  // A code below 0 lays the text out as usual; -v is -I 0, and a later -I wins over it.
  EXPECT_EQ(figtext({"-I-1", "-f", "term", "ok"}).out, "ok\n");
  EXPECT_EQ(figtext({"-v", "-I3"}).out, "standard\n");
  const RunResult version = figtext({"-v"});
  EXPECT_TRUE(version.out.starts_with("figtext " FIGTEXT_VERSION ": ")) << version.out;
  EXPECT_EQ(figtext({"-I0"}).out, version.out);
  EXPECT_EQ(figtext({"--version"}).out, version.out);
}

TEST(FigtextInformation, HelpAndTheManualPageNameEveryOption) {
  const RunResult help = figtext({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(figtext({"-h"}).out, help.out);
  std::ifstream manual(FIGTEXT_MANUAL);
  ASSERT_TRUE(manual.good());
  const std::string manualText((std::istreambuf_iterator<char>(manual)), {});
  for (const char letter : std::string("cklnoprstvxDELNRSWXhfdwmCIF")) {
    const std::string option = std::string("-") + letter;
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
    EXPECT_NE(manualText.find("\\-" + std::string(1, letter)), std::string::npos) << option;
  }
  for (const std::string option :
       {"--list",     "--gallery",        "--info",         "--format",       "--help",
        "--version",  "--input=utf8",     "--input=figlet", "--input=locale", "--missing",
        "--vertical", "--interpretation", "--gay",          "--rainbow",      "--metal",
        "--color",    "--colors",         "--export",       "--irc",          "--html"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
    EXPECT_NE(manualText.find("\\-\\-" + option.substr(2)), std::string::npos) << option;
  }
}

TEST(FigtextExtras, ListNamesEachFontAndWhereItComesFrom) {
  const std::string d = fixtureFolder().path();
  const RunResult result = figtext({"-d", d, "--list"});
  EXPECT_EQ(result.exitCode, 0);
  std::vector<std::string> names;
  std::vector<std::string> origins;
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    names.push_back(line.substr(0, tab));
    origins.push_back(line.substr(tab + 1));
  }
  ASSERT_GT(names.size(), 3u);
  EXPECT_EQ(names.front(), "1Row");  // the built-in ones come first, in byte order
  EXPECT_TRUE(std::is_sorted(names.begin(), names.begin() + 501));
  EXPECT_EQ(std::count_if(origins.begin(), origins.end(),
                          [](const std::string& origin) { return origin.starts_with("built in"); }),
            501);
  const auto at = [&names](const std::string& name) {
    return std::find(names.begin(), names.end(), name) - names.begin();
  };
  const auto originOf = [&](const std::string& name) {
    const auto index = static_cast<std::size_t>(at(name));
    return index < origins.size() ? origins[index] : "(not listed)";
  };
  EXPECT_EQ(originOf("ANSI Shadow"), "built in (npm figlet 1.12.0)");
  EXPECT_EQ(originOf("Mono 12"), "built in (npm figlet 1.12.0)");
  EXPECT_EQ(originOf("mono12"), "built in (Debian toilet-fonts 0.3-1.4)");
  // The folder's standard.flf is shadowed by the built-in font: named where that is listed.
  EXPECT_EQ(originOf("standard"),
            "built in (Debian figlet 2.2.5-3+b1), shadows " + d + "/standard.flf");
  EXPECT_EQ(originOf("Standard"), "built in (npm figlet 1.12.0)");
  EXPECT_EQ(originOf("3-d"), "built in (npm figlet 1.12.0)");
  EXPECT_EQ(originOf("cosmic"), "built in (this project)");
  EXPECT_EQ(originOf("tiny"), d + "/tiny.flf");
  EXPECT_EQ(originOf("TERM"), d + "/TERM.flf");
  EXPECT_LT(at("standard"), at("broken"));
  EXPECT_LT(at("broken"), at("tiny"));
  EXPECT_EQ(std::count(names.begin(), names.end(), "standard"), 1);
  EXPECT_EQ(std::count_if(names.begin(), names.end(),
                          [](const std::string& name) { return name.find('/') != name.npos; }),
            0);
}

TEST(FigtextExtras, GalleryShowsEachFontOnceWithItsNamesAndTheText) {
  const std::string d = fixtureFolder().path();
  const RunResult result = figtext({"-d", d, "--gallery", "ab"});
  EXPECT_EQ(result.exitCode, 0);
  // A font of two names is shown once, under the first.
  EXPECT_NE(result.out.find("\nTerm (also term)\nab\n\n"), std::string::npos);
  EXPECT_EQ(result.out.find("\nterm\n"), std::string::npos);
  EXPECT_NE(result.out.find("\nMono 12 (also mono12)\n"), std::string::npos);
  EXPECT_NE(result.out.find("\nLarry 3D (also Larry 3D 2, larry3d)\n"), std::string::npos);
  EXPECT_NE(result.out.find("\nBig\n"), std::string::npos);  // not the same font as big
  EXPECT_NE(result.out.find("\nbig\n"), std::string::npos);
  EXPECT_NE(result.out.find("\nTERM\na b \n_a_b\n\n"), std::string::npos);
  EXPECT_NE(result.out.find("\ntiny\na b \n_a_b\n\n"), std::string::npos);
  EXPECT_NE(result.out.find("\nbroken\n(cannot be shown: "), std::string::npos);
  // Every built-in font is shown, under a heading that names it.
  const std::string gallery = "\n" + result.out;
  std::istringstream list(figtext({"-d", d + "/folder.flf", "--list"}).out);  // no folder fonts
  std::size_t builtin = 0;
  for (std::string line; std::getline(list, line);) {
    const std::string name = line.substr(0, line.find('\t'));
    ++builtin;
    SCOPED_TRACE(name);
    const bool named = gallery.find("\n" + name + "\n") != std::string::npos ||
                       gallery.find("\n" + name + " (also ") != std::string::npos ||
                       gallery.find(" " + name + ")\n") != std::string::npos ||
                       gallery.find(" " + name + ", ") != std::string::npos;
    EXPECT_TRUE(named);
  }
  EXPECT_EQ(builtin, 501u);
  EXPECT_EQ(gallery.find("(cannot be shown: "), gallery.find("\nbroken\n") + 8);
  // Without a text each font shows its own name.
  const RunResult named = figtext({"-d", d, "--gallery"});
  EXPECT_NE(named.out.find("\nTerm (also term)\nTerm\n\n"), std::string::npos);
}

TEST(FigtextExtras, InfoShowsTheHeaderLayoutAndComments) {
  const std::string d = fixtureFolder().path();
  const RunResult result = figtext({"-d", d, "--info", "tiny"});
  EXPECT_EQ(result.out, "font: " + d +
                            "/tiny.flf\n"
                            "source: " +
                            d +
                            "/tiny.flf\n"
                            "signature: flf2a$\n"
                            "format: flf2 (FIGfont)\n"
                            "hardblank: $\n"
                            "height: 2\n"
                            "baseline: 2\n"
                            "max length: 4\n"
                            "old layout: 0\n"
                            "comment lines: 1\n"
                            "print direction: 0 (left to right)\n"
                            "full layout: 64\n"
                            "code-tagged glyphs: 0\n"
                            "glyphs read: 102\n"
                            "horizontal layout: fitting\n"
                            "vertical layout: full height\n"
                            "horizontal layout (--interpretation=standard): fitting\n"
                            "vertical layout (--interpretation=standard): full height\n"
                            "comments:\n"
                            "  " +
                            std::string(kTinyComment) + "\n");
  // Both readings of the header: FIGlet's, and the standard's, which applies the vertical modes.
  const RunResult stack = figtext({"-d", d, "--info", "stack"});
  EXPECT_NE(stack.out.find("\nvertical layout: full height\n"
                           "horizontal layout (--interpretation=standard): full width\n"
                           "vertical layout (--interpretation=standard): smushing by 2 "
                           "(underscore)\n"),
            std::string::npos)
      << stack.out;
  const RunResult standard = figtext({"--info", "standard"});
  EXPECT_NE(standard.out.find("source: built in, from Debian figlet 2.2.5-3+b1 (standard.flf)\n"),
            std::string::npos)
      << standard.out;
  const RunResult mono = figtext({"--info", "mono12"});
  EXPECT_NE(mono.out.find("source: built in, from Debian toilet-fonts 0.3-1.4 (mono12.tlf), also "
                          "named Mono 12 (npm figlet 1.12.0)\n"),
            std::string::npos)
      << mono.out;
  EXPECT_NE(standard.out.find("horizontal layout: smushing by 1 (equal character), 2 "
                              "(underscore), 4 (hierarchy), 8 (opposite pair)\n"),
            std::string::npos)
      << standard.out;
}

}  // namespace
}  // namespace banner::testing
