// figtext's reading of its text as a process: UTF-8 by default, the locale's character set,
// control files on top, UTF-8 out, and the characters a font has no glyph for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "figtext_fixture.h"
#include "process_runner.h"

namespace banner::testing {
namespace {

std::string shown(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) text += "[" + arg + "]";
  return text;
}

// The term font draws each character as itself, so its output is the text as
// read; its glyphs beyond ASCII are Latin-1 bytes, written as UTF-8 when the
// text is read as UTF-8.
struct ReadCase {
  std::string what;
  std::string text;
  std::string byDefault;  // what figtext prints without a control file
  std::string withUtf8;   // and with -C utf8, FIGlet's own UTF-8 reading
  std::string asFiglet;   // and with --input=figlet, FIGlet's reading without one
};

TEST(FigtextReading, TextIsUtf8AndOtherBytesAreReadAsFigletReadsThem) {
  const ReadCase cases[] = {
      {"ASCII", "Hi", "Hi\n", "Hi\n", "Hi\n"},
      {"a Latin-1 byte", "caf\xe9", "caf\xc3\xa9\n", "caf\n", "caf\xe9\n"},
      {"UTF-8 with an accent", "caf\xc3\xa9", "caf\xc3\xa9\n", "caf\xc3\xa9\n", "caf\xc3\xa9\n"},
      // The font has no glyph for them: they are left out (its raw bytes pass as themselves).
      {"CJK", "\xe6\x97\xa5 ok", " ok\n", " ok\n", "\xe6\x97\xa5 ok\n"},
      {"an emoji", "ok \xf0\x9f\x98\x80", "ok \n", "ok \n", "ok \xf0\x9f\x98\x80\n"},
      {"UTF-8 beside a Latin-1 byte", "\xc3\xa9\xe9", "\xc3\xa9\xc3\xa9\n", "\xc3\xa9\n",
       "\xc3\xa9\xe9\n"},
      // FIGlet's UTF-8 takes "(" as the lead byte's continuation: U+00E8.
      {"a lead byte before ASCII", "\xc3(", "\xc3\x83(\n", "\xc3\xa8\n", "\xc3(\n"},
      {"a surrogate's bytes", "\xed\xa0\x80x", "\xc3\xad\xc2\xa0\xc2\x80x\n", "x\n",
       "\xed\xa0\x80x\n"},
      // A stray single shift reads the next byte in G3 (ASCII), as FIGlet does.
      {"a single shift", "\x8f\xb2", "2\n", "\xc2\x80\xc2\x80\n", "2\n"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool fromInput : {false, true}) {
      SCOPED_TRACE(fromInput ? "standard input" : "arguments");
      const auto printed = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"-f", "term"});
        if (!fromInput) args.push_back(c.text);
        const RunResult result =
            figtext(args, {.in = fromInput ? std::optional(c.text + "\n") : std::nullopt});
        EXPECT_EQ(result.exitCode, 0) << shown(args);
        return result.out;
      };
      EXPECT_EQ(printed({}), c.byDefault);
      EXPECT_EQ(printed({"-C", "utf8"}), c.withUtf8);
      EXPECT_EQ(printed({"--input=figlet"}), c.asFiglet);
      EXPECT_EQ(printed({"--input=figlet", "--input=utf8"}), c.byDefault);
      // -N forgets the control file: the text is read as without it.
      EXPECT_EQ(printed({"-C", "utf8", "-N"}), c.byDefault);
    }
  }
}

// Control files apply on top of the reading: translations act on what it reads;
// a file that names a mode reads as FIGlet reads with it; -D comes first.
TEST(FigtextReading, ControlFilesApplyOnTopOfTheReading) {
  const std::string d = fixtureFolder().path();
  struct OnTopCase {
    std::vector<std::string> args;
    std::string expected;
  };
  const OnTopCase cases[] = {
      {{"-C", "upper", "caf\xc3\xa9"}, "CAF\xc3\x89\n"},
      {{"-C", "upper", "caf\xe9"}, "CAF\xc3\x89\n"},
      {{"--input=figlet", "-C", "upper", "caf\xe9"}, "CAF\xc9\n"},
      {{"-d", d, "-C", "shift", "ab\xc3\xa9"}, "xy\xc3\xa9\n"},
      // The last file that names a mode wins, after jis0201's g commands too.
      {{"-C", "jis0201", "-C", "utf8", "\xc3\xa9"}, "\xc3\xa9\n"},
      // -D's German letters, drawn in Latin-1 by term, print as UTF-8.
      {{"-D", "[ab]"},
       "\xc3\x84"
       "ab\xc3\x9c\n"},
  };
  for (const OnTopCase& c : cases) {
    std::vector<std::string> args = {"-f", "term"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(shown(args));
    const RunResult result = figtext(args);
    EXPECT_EQ(result.out, c.expected);
    EXPECT_EQ(result.exitCode, 0);
  }
}

TEST(FigtextReading, TheLocalesCharacterSetChoosesFigletsReadingWhenItIsNotUtf8) {
  struct LocaleCase {
    std::vector<std::string> env;
    bool utf8;
    std::vector<std::string> args = {};
  };
  const LocaleCase cases[] = {
      {{}, true},
      {{"LANG=C"}, true},
      {{"LANG=POSIX"}, true},
      {{"LANG=C.UTF-8"}, true},
      {{"LANG=en_US.utf8"}, true},
      {{"LANG=sr_RS.UTF-8@latin"}, true},
      // A locale that names no character set is read as UTF-8, whatever its default set.
      {{"LANG=de_DE"}, true},
      {{"LANG=de_DE.ISO-8859-1"}, false},
      {{"LANG=C.ISO8859-15"}, false},
      {{"LANG=de_DE.ISO-8859-15@euro"}, false},
      {{"LANG=ru_RU.KOI8-R"}, false},
      // LC_ALL, then LC_CTYPE, then LANG; an empty one counts as unset.
      {{"LC_CTYPE=de_DE.ISO-8859-1", "LANG=C.UTF-8"}, false},
      {{"LC_ALL=C.UTF-8", "LC_CTYPE=de_DE.ISO-8859-1"}, true},
      {{"LC_ALL=C", "LANG=de_DE.ISO-8859-1"}, true},
      {{"LC_ALL=", "LC_CTYPE=", "LANG=de_DE.ISO-8859-1"}, false},
      {{"LC_MESSAGES=de_DE.ISO-8859-1"}, true},
      // --input says it whatever the locale; --input=locale goes back to the locale.
      {{"LANG=de_DE.ISO-8859-1"}, true, {"--input=utf8"}},
      {{"LANG=C.UTF-8"}, false, {"--input=figlet"}},
      {{"LANG=C.UTF-8"}, true, {"--input=figlet", "--input=locale"}},
      {{"LANG=de_DE.ISO-8859-1"}, false, {"--input=utf8", "--input=locale"}},
  };
  for (const LocaleCase& c : cases) {
    SCOPED_TRACE(shown(c.env) + shown(c.args));
    std::vector<std::string> args = {"-f", "term"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // A Latin-1 "é": as UTF-8 it prints in UTF-8, as FIGlet reads it it prints as its byte.
    args.push_back("\xe9");
    const RunResult result = figtext(args, {.env = c.env});
    EXPECT_EQ(result.out, c.utf8 ? "\xc3\xa9\n" : "\xe9\n");
    EXPECT_EQ(result.exitCode, 0);
  }
}

// A character from U+0800 to U+FFFF in UTF-8, and its number in four hexadecimal digits.
std::string utf8Of(char32_t c) {
  return {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
          static_cast<char>(0x80 | (c & 0x3F))};
}
std::string hex4(char32_t c) {
  std::string digits;
  for (int shift = 12; shift >= 0; shift -= 4) digits += "0123456789ABCDEF"[(c >> shift) & 15];
  return digits;
}

struct MissingCase {
  std::vector<std::string> args;
  std::string out;
  std::string err;
  int exitCode = 0;
  std::optional<std::string> in = std::nullopt;
  std::size_t packetBytes = 0;  // standard input in reads of this size (0: one pipe write)
};

TEST(FigtextMissingGlyphs, EachModeSkipsWarnsOrRefuses) {
  const std::string d = fixtureFolder().path();
  const std::string tiny = "-f" + d + "/tiny.flf";
  const std::string x = "x   \n_x_ \n";  // "x " in tiny
  const std::string lone = "x \n_x\n";   // "x"
  const std::string lacks = "figtext: font \"" + d + "/tiny.flf\" has no glyph for ";
  // Eighteen circled numbers: the first sixteen are named.
  std::string many;
  std::string manyNamed;
  for (char32_t c = 0x2460; c < 0x2472; ++c) {
    many += utf8Of(c);
    if (c >= 0x2470) continue;
    if (!manyNamed.empty()) manyNamed += ", ";
    manyNamed += "U+" + hex4(c) + " \"" + utf8Of(c) + "\"";
  }
  const MissingCase cases[] = {
      // Standard error is a pipe: skipped without a word, as FIGlet does.
      {{tiny, "x \xe6\x97\xa5"}, x, ""},
      {{tiny, "--missing=skip", "x \xe6\x97\xa5"}, x, ""},
      {{tiny, "--missing=warn", "x \xe6\x97\xa5\xe6\x9c\xac\xe6\x97\xa5"},
       x,
       lacks + "U+65E5 \"\xe6\x97\xa5\", U+672C \"\xe6\x9c\xac\" (left out)\n"},
      {{tiny, "--missing=error", "x \xe6\x97\xa5"},
       "",
       lacks + "U+65E5 \"\xe6\x97\xa5\" (--missing=error)\n",
       1},
      {{tiny, "--missing=error", "--missing=skip", "x \xe6\x97\xa5"}, x, ""},
      // Once a run, over every line of the input, in the order first met.
      {{tiny, "--missing=warn"},
       x + x + x,
       lacks + "U+00E9 \"\xc3\xa9\", U+65E5 \"\xe6\x97\xa5\" (left out)\n",
       0,
       "x \xc3\xa9\nx \xe6\x97\xa5\nx \xc3\xa9\n"},
      // Refused whole: nothing is written, though the lines before came in reads of their own.
      {{tiny, "--missing=error"},
       "",
       lacks + "U+65E5 \"\xe6\x97\xa5\" (--missing=error)\n",
       1,
       "x \nx \xe6\x97\xa5\n"},
      {{tiny, "--missing=error"},
       "",
       lacks + "U+65E5 \"\xe6\x97\xa5\" (--missing=error)\n",
       1,
       "x \nx \nx \xe6\x97\xa5\n",
       3},
      {{tiny, "--missing=error"}, x + x, "", 0, "x \nx \n", 3},
      // Read as FIGlet reads it (the terminal is taken as not UTF-8), only the code point;
      // never a control character; a control file's code beyond Unicode by its number.
      {{tiny, "--missing=warn", "--input=figlet", "x\xe9\x80"},
       lone,
       lacks + "U+00E9, U+0080 (left out)\n"},
      {{tiny, "--missing=warn", "-C", d + "/negative.flc", "ax"},
       lone,
       lacks + "code -5 (left out)\n"},
      {{tiny, "--missing=warn", many}, "", lacks + manyNamed + " and others (left out)\n"},
      // Control characters draw nothing in any font; glyph 0 stands in for what is missing.
      {{tiny, "--missing=error", "x\x01"}, lone, ""},
      {{"-f" + d + "/zero.flf", "--missing=error", "\xe6\x97\xa5"}, "? \n_?\n", ""},
  };
  for (const MissingCase& c : cases) {
    SCOPED_TRACE(shown(c.args));
    const RunResult result = figtext(c.args, {.in = c.in, .inPacketBytes = c.packetBytes});
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.exitCode, c.exitCode);
  }
}

TEST(FigtextMissingGlyphs, OnATerminalTheyAreNamedByDefault) {
  if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1)";
  struct TerminalCase {
    std::string options;
    std::string shown;  // what the terminal shows of standard error, with its CR LF
  };
  const TerminalCase cases[] = {
      {"", "figtext: font \"standard\" has no glyph for U+65E5 \"\xe6\x97\xa5\" (left out)\r\n"},
      {"--missing=skip", ""},
      {"--missing=error",
       "figtext: font \"standard\" has no glyph for U+65E5 \"\xe6\x97\xa5\" (--missing=error)\r\n"},
  };
  for (const TerminalCase& c : cases) {
    SCOPED_TRACE(c.options);
    const std::string command = "LC_ALL= LC_CTYPE= LANG= " + std::string(FIGTEXT_PATH) + " " +
                                c.options + " 'x \xe6\x97\xa5' >/dev/null";
    const RunResult result = run({.argv = {"/usr/bin/script", "-qec", command, "/dev/null"}});
    EXPECT_EQ(result.out, c.shown);
  }
}

}  // namespace
}  // namespace banner::testing
