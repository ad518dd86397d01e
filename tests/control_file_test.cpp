// Control files: the command syntax, refusals with their line, and input decoding with
// translations.
#include "banner/control_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace banner {
namespace {

// The codes of `input` through control files made of `texts`, as signed numbers.
std::vector<std::int32_t> codesOf(std::string_view input, const std::vector<std::string>& texts) {
  std::vector<ControlFile> files;
  for (const std::string& text : texts) {
    Result<ControlFile> parsed = parseControlFile("c.flc", text);
    EXPECT_TRUE(parsed.ok()) << parsed.error().message;
    if (parsed.ok()) files.push_back(std::move(parsed).value());
  }
  std::vector<std::int32_t> codes;
  for (const char32_t c : decodeInput(input, files)) {
    codes.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(c)));
  }
  return codes;
}

struct DecodeCase {
  std::string_view what;
  std::string input;
  std::vector<std::string> files;
  std::vector<std::int32_t> codes;
};

// Each case was checked against FIGlet 2.2.5 with a font whose glyphs print their codes.
const DecodeCase kDecodeCases[] = {
    {"bytes are Latin-1", "A\x80\x9f\xa0\xff", {}, {65, 128, 159, 160, 255}},
    {"G0 designated", "A\x1b(JB", {}, {65, 0x4A0042}},
    {"shift out reads G1, shift in G0",
     "A\x0e"
     "B\x0f"
     "C\xe4",
     {},
     {65, 194, 67, 228}},
    {"94x94 in G0", "\x1b$BAA", {}, {0x424141}},
    {"94x94 in G0, long form", "\x1b$(BAA", {}, {0x424141}},
    {"94x94 in G1", "\x1b$)B\xc1\xc1", {}, {0x42C1C1}},
    {"96 set in G1", "\x1b-BA\xc1", {}, {65, 0x4200C1}},
    {"94 set in G1", "\x1b)JA\xc1", {}, {65, 0x4A0041}},
    {"left half locked to G2", "\x1b*J\x1bnAB", {}, {0x4A0041, 0x4A0042}},
    {"single shift by escape", "\x1b*J\x1bNAB", {}, {0x4A0041, 66}},
    {"single shift by byte",
     "\x1b*J\x8e"
     "AB",
     {},
     {0x4A0041, 66}},
    {"unknown escapes",
     "\x1bxA\x1b"
     "1C",
     {},
     {376, 65, 305, 67}},
    {"half a character at the end", "\x1b$BA", {}, {}},
    {"UTF-8", "\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80", {"u\n"}, {228, 0x20AC, 0x1F600}},
    {"UTF-8 overlong", "\xc0\x80", {"u\n"}, {0}},
    {"UTF-8 six bytes", "\xfd\xbf\xbf\xbf\xbf\xbf", {"u\n"}, {0x7FFFFFFF}},
    {"UTF-8 stray bytes",
     "\x80"
     "A\xfe"
     "A",
     {"u\n"},
     {128, 65, 128, 65}},
    {"UTF-8 continuation unchecked",
     "\xc3"
     "A",
     {"u\n"},
     {193}},
    {"UTF-8 cut by the end", "\xc3", {"u\n"}, {255}},
    {"Shift-JIS",
     "A\x81\x40"
     "B\xe0\x41\xa0"
     "C",
     {"j\n"},
     {65, 0x8140, 66, 0xE041, 160, 67}},
    {"HZ", "a~{AB", {"h\n"}, {97, 0x4142}},
    {"one stage per file", "ABC", {"t A B\n", "t B C\n"}, {67, 67, 67}},
    {"f begins a stage", "AB", {"t A B\nf\nt B C\n"}, {67, 67}},
    {"the signature begins a stage too", "A", {"flc2a\nt A B\nflc2a\nt B C\n"}, {67}},
    {"first translation wins", "AB", {"t A B\nt B A\nt A C\n"}, {66, 65}},
    {"range to a range's start", "ABCD", {"t A-C a-z\n"}, {97, 98, 99, 68}},
    {"range to a character", "ABCD", {"t A-C a\n"}, {97, 98, 99, 68}},
    {"reversed range does nothing", "ABC", {"t C-A a\n"}, {65, 66, 67}},
    {"decimal", "A", {"t \\65 B\n"}, {66}},
    {"octal", "A", {"t \\0101 B\n"}, {66}},
    {"hexadecimal", "A", {"t \\0x41 \\0X42\n"}, {66}},
    {"escaped space", " ", {"t \\  B\n"}, {66}},
    {"other escapes", "q", {"t \\q B\n"}, {66}},
    {"octal takes 8 and 9", "A", {"t A \\019\n"}, {17}},
    {"numbers wrap at 32 bits", "A", {"t A \\4294967362\n"}, {66}},
    {"negative codes", "A", {"t A \\-2\n"}, {-2}},
    {"no blank needed", "AB", {"t AB C\n"}, {66, 66}},
    {"a dash as a character", "A-", {"t A - C a\n"}, {45, 45}},
    {"two numbers", "A", {"0101 0x42 # comment\n"}, {66}},
    {"not commands", "A", {"# t A B\n t A B\nT A B\nx A B\n\\65 66\n"}, {65}},
    {"g configures ISO 2022", "A", {"g0 94 J\nt A B\n"}, {0x4A0041}},
    {"94x94 from a g command", "AA", {"g 0 94x94 B\n"}, {0x424141}},
    {"g selects no mode", "\xc3\xa4", {"g 1 94 B\nu\n"}, {228}},
    {"the last mode wins", "\xc3\xa4", {"b\n", "u\n"}, {228}},
};

TEST(DecodeInput, ReadsBytesAsFigletDoes) {
  for (const DecodeCase& c : kDecodeCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(codesOf(c.input, c.files), c.codes);
  }
}

// Where FIGlet 2.2.5 departs from the documented format, the format is followed.
TEST(DecodeInput, FollowsTheFormatWhereFigletDeparts) {
  // FIGlet reads "~}" as a pair of two-byte text and never leaves it.
  EXPECT_EQ(codesOf("a~{AB~}c~~d~xe", {"h\n"}),
            (std::vector<std::int32_t>{97, 0x4142, 99, 126, 100, 101}));
  // FIGlet takes only Shift-JIS lead bytes for DBCS.
  EXPECT_EQ(codesOf("A\xc3\xa4\xff", {"b\n"}), (std::vector<std::int32_t>{65, 0xC3A4}));
}

struct RefusalCase {
  std::string_view what;
  std::string text;
  std::string message;
};

TEST(ParseControlFile, RefusesACommandThatLacksItsParts) {
  const RefusalCase cases[] = {
      {"t alone", "t\n", "line 1: a \"t\" command needs a character and a target"},
      {"no target", "# x\nt A\n", "line 2: a \"t\" command needs a character and a target"},
      {"range end", "t A-\n", "line 1: a \"t\" command needs a character and a target"},
      {"backslash at the end", "t A \\\n",
       "line 1: a \"t\" command needs a character and a target"},
      {"one number", "\n\n65\n", "line 3: a line of two numbers lacks its second"},
      {"g without a set", "g 4 94\n",
       "line 1: a \"g\" command is \"g 0-3 94|96|94x94 [character]\" or \"g L|R 0-3\""},
      {"g size", "g 1 95 B\n",
       "line 1: a \"g\" command is \"g 0-3 94|96|94x94 [character]\" or \"g L|R 0-3\""},
      {"g half", "g L\n",
       "line 1: a \"g\" command is \"g 0-3 94|96|94x94 [character]\" or \"g L|R 0-3\""},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Result<ControlFile> parsed = parseControlFile("my \"file\".flc", c.text);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error().kind, ErrorKind::kBadControlFile);
    EXPECT_EQ(parsed.error().message, "\"my \\\"file\\\".flc\": " + c.message);
  }
}

// Within a stage the first translation that covers a code acts on it, however
// the later ones overlap it, start inside it or span it.
TEST(DecodeInput, TheFirstCoveringTranslationWins) {
  const std::vector<std::string> file = {
      "t b-d x\nt a-f 1\nt c Q\n-2 0x7fffffff\nt \\-3-\\-1 \\0x100\n"};
  EXPECT_EQ(codesOf("abcdefg", file),
            (std::vector<std::int32_t>{'1', 'x', 'y', 'z', '5', '6', 'g'}));
  // A negative code (from an earlier file) goes through the later file's signed ranges.
  EXPECT_EQ(codesOf("A", {"t A \\-2\n", file[0]}), (std::vector<std::int32_t>{0x7fffffff}));
  EXPECT_EQ(codesOf("A", {"t A \\-3\n", file[0]}), (std::vector<std::int32_t>{0x100}));
}

TEST(ParseControlFile, RefusesMoreTranslationsOrStagesThanItsLimits) {
  std::string translations;
  for (std::size_t i = 0; i <= kMaxControlTranslations; ++i) translations += "65 66\n";
  const Result<ControlFile> many = parseControlFile("many.flc", translations);
  ASSERT_FALSE(many.ok());
  EXPECT_EQ(many.error().kind, ErrorKind::kBadControlFile);
  EXPECT_EQ(many.error().message, "\"many.flc\": line 65537: more than 65536 translations");
  std::string stages;
  for (std::size_t i = 0; i < kMaxControlStages; ++i) stages += "f\n";
  const Result<ControlFile> deep = parseControlFile("deep.flc", stages);
  ASSERT_FALSE(deep.ok());
  EXPECT_EQ(deep.error().message, "\"deep.flc\": line 256: more than 256 stages");
  EXPECT_TRUE(parseControlFile("enough.flc", stages.substr(2)).ok());
}

TEST(ParseControlFile, KeepsStagesModesAndSetsInOrder) {
  const Result<ControlFile> parsed = parseControlFile(
      "c.flc", "flc2a\r\nt a-z A-Z\r\nf\r\nu\r\nh\r\ngR 2\r\ng 2 94x94 \\0x42\r\n");
  ASSERT_TRUE(parsed.ok()) << parsed.error().message;
  const ControlFile& file = parsed.value();
  ASSERT_EQ(file.stages.size(), 3u);
  EXPECT_TRUE(file.stages[0].translations.empty());
  ASSERT_EQ(file.stages[1].translations.size(), 1u);
  EXPECT_EQ(file.stages[1].translations[0].first, 'a');
  EXPECT_EQ(file.stages[1].translations[0].last, 'z');
  EXPECT_EQ(file.stages[1].translations[0].target, 'A');
  EXPECT_EQ(file.mode, InputMode::kHz);
  ASSERT_EQ(file.characterSets.size(), 2u);
  EXPECT_EQ(file.characterSets[0].kind, CharacterSetCommand::Kind::kRightHalf);
  EXPECT_EQ(file.characterSets[0].set, 2);
  EXPECT_EQ(file.characterSets[1].size, CharacterSetSize::k94x94);
  EXPECT_EQ(file.characterSets[1].designator, 0x42);
}

}  // namespace
}  // namespace banner
