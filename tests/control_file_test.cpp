// Control files: the command syntax, refusals with their line, and input decoding with
// translations.
#include "banner/control_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "banner/font_source.h"
#include "input_decoder_access.h"

namespace banner {
namespace {

// The codes of `input` through control files made of `texts`, as signed numbers.
std::vector<std::int32_t> codesOf(std::string_view input, const std::vector<std::string>& texts) {
  // The texts become files in the order given, which is the order their translations are applied
  // in. A text that does not parse is reported and left out, and decoding goes on with the rest.
  std::vector<ControlFile> files;
  for (const std::string& text : texts) {
    Result<ControlFile> parsed = parseControlFile("c.flc", text);
    EXPECT_TRUE(parsed.ok()) << parsed.error().message;
    if (parsed.ok()) files.push_back(std::move(parsed).value());
  }
  std::vector<std::int32_t> codes;
  for (const char32_t c : decodeInput(input, files)) {
    // Codes are compared as signed numbers, so 0xFFFFFFFE, the result of a translation to \-2,
    // reads as -2.
    codes.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(c)));
  }
  return codes;
}

// The entries of files are the control files' texts, not their names. The codes are signed so that
// a case can expect a negative one.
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
    {"a single shift is spent on a space", "\x8f \xb2", {}, {32, 178}},
    {"a single shift is spent on a control code",
     "\x8e\x01\xb2\x8f\x9f\xb2",
     {},
     {1, 178, 159, 178}},
    {"an unknown escape spends a single shift",
     "\x8e\x1b"
     "A\xb2",
     {},
     {321, 178}},
    {"ESC O is spent on a space too", "\x1bO \xb2", {}, {32, 178}},
    {"shifts and designations spend no single shift",
     "\x1b*J\x8e\x0e\x0f\x1b(B"
     "AB",
     {},
     {0x4A0041, 66}},
    {"g in a later file selects ISO 2022", "\xc3\xa4", {"u\n", "g L 0\n"}, {195, 164}},
    {"g after u selects ISO 2022", "~\xc3", {"u\ng 1 94 I\n"}, {126, 0x490043}},
};

// Some expected codes, worked out: a designated set puts its final byte above the character, so B
// in set J is 0x4A0042. An unknown escape adds 256 to the character after it, so ESC x is 256 +
// 120 = 376. UTF-8 continuation bytes are masked but not checked, so C3 followed by A gives 3 * 64
// + 1 = 193. The octal \019 is 8 + 9 = 17, and 4294967362 wraps to 66.
TEST(DecodeInput, ReadsBytesAsFigletDoes) {
  for (const DecodeCase& c : kDecodeCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(codesOf(c.input, c.files), c.codes);
  }
}

// The codes of `input` read from `start` through control files made of `texts`,
// through the composed table, which the stages are checked against.
std::vector<std::int32_t> codesReadAs(InputMode start, std::string_view input,
                                      const std::vector<std::string>& texts) {
  std::vector<ControlFile> files;
  // A text that fails to parse is not handled here: value() is called at once, so cases must use
  // valid commands.
  for (const std::string& text : texts) files.push_back(parseControlFile("c.flc", text).value());
  const Result<InputDecoder> composed = InputDecoder::build(files, start);
  const Result<InputDecoder> staged =
      InputDecoder::build(files, start, TranslationPath::kStageByStage);
  // Both decoders are built from the same files and start mode and differ only in how they
  // translate. The returned codes are the composed one's, so a case checks them against its
  // numbers as well as against the stages.
  EXPECT_EQ(composed->decode(input), staged->decode(input));
  std::vector<std::int32_t> codes;
  for (const char32_t c : composed->decode(input)) {
    codes.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(c)));
  }
  return codes;
}

// UTF-8 where it is well formed, any other byte as FIGlet reads it: Latin-1 text
// (with no UTF-8 in it) decodes as in ISO 2022, shifts and escapes included.
TEST(DecodeInput, ReadsUtf8AndOtherBytesAsFigletDoesFromTheStartMode) {
  // The same bytes read differently by mode. C3 A9 is well formed and gives 3 * 64 + 41 = 233,
  // while C3 before an A stays 195. Once a file says u, the loose reading applies: a final E9 has
  // its two absent bytes read as all ones, which gives 0x9FFF. A single shift reads B2 in G3
  // without its high bit, 0x32, which is 50.
  const DecodeCase cases[] = {
      {"ASCII and Latin-1 bytes", "A\xe9\xff\x80", {}, {65, 233, 255, 128}},
      {"UTF-8 of two, three and four bytes",
       "\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80",
       {},
       {228, 0x20AC, 0x1F600}},
      {"UTF-8 beside a Latin-1 byte", "\xc3\xa9\xe9", {}, {233, 233}},
      {"a lead byte before ASCII",
       "\xc3"
       "A",
       {},
       {195, 65}},
      {"a sequence cut by the end", "\xe2\x82", {}, {226, 130}},
      {"overlong forms", "\xc0\x80\xe0\x80\x80", {}, {192, 128, 224, 128, 128}},
      {"surrogates", "\xed\xa0\x80", {}, {237, 160, 128}},
      {"above U+10FFFF", "\xf4\x90\x80\x80", {}, {244, 144, 128, 128}},
      {"five-byte forms", "\xf8\x88\x80\x80\x80", {}, {248, 136, 128, 128, 128}},
      {"a stray single shift reads the next byte in G3", "\x8f\xb2", {}, {50}},
      {"a UTF-8 character spends a single shift", "\x8f\xc3\xa9\xb2", {}, {233, 178}},
      {"shift out and in",
       "\x0e"
       "A\x0f"
       "B",
       {},
       {193, 66}},
      {"a designation leaves UTF-8 as it is",
       "\x1b(J\xc3\xa9"
       "A",
       {},
       {233, 0x4A0041}},
      {"translations alone apply to what it decodes",
       "\xc3\xa9\xe9x",
       {"t \\233 E\n"},
       {69, 69, 120}},
      {"a file's u reads as FIGlet's UTF-8",
       "\xc3"
       "A\xe9",
       {"u\n"},
       {193, 0x9FFF}},
      {"a file's g reads ISO 2022", "\xc3\xa9", {"g 1 96 A\n"}, {195, 169}},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(codesReadAs(InputMode::kUtf8OrIso2022, c.input, c.files), c.codes);
  }
}

TEST(InputDecoder, ReadsInTheStartModeUnlessAFileNamesOne) {
  // One file for each way of influencing the mode: u names UTF-8, a g command implies ISO 2022,
  // and a file of translations alone names none.
  const ControlFile utf8 = parseControlFile("u.flc", "u\n").value();
  const ControlFile sets = parseControlFile("g.flc", "g 1 96 A\n").value();
  const ControlFile upper = parseControlFile("t.flc", "t a-z A-Z\n").value();
  using enum InputMode;
  EXPECT_EQ(InputDecoder::build({})->mode(), kIso2022);
  EXPECT_EQ(InputDecoder::build({}, kUtf8OrIso2022)->mode(), kUtf8OrIso2022);
  // Translations do not touch the mode, so the start mode given to build stands.
  EXPECT_EQ(InputDecoder::build(std::span(&upper, 1), kUtf8OrIso2022)->mode(), kUtf8OrIso2022);
  EXPECT_EQ(InputDecoder::build(std::span(&utf8, 1), kUtf8OrIso2022)->mode(), kUtf8);
  // A g command counts as naming a mode, so it overrides the start mode just as u does.
  EXPECT_EQ(InputDecoder::build(std::span(&sets, 1), kUtf8OrIso2022)->mode(), kIso2022);
  // Without a start mode the decoder reads as it always has: ISO 2022.
  EXPECT_EQ(InputDecoder::build({})->decode("\xc3\xa9"), U"\u00c3\u00a9");
}

// Appending decodes the piece from the start state and translates what it adds, not what was
// there: in every mode, with translations and without.
TEST(InputDecoder, AppendingAddsThePiecesCodesAlone) {
  const ControlFile upper = parseControlFile("t.flc", "t a-z A-Z\n").value();
  const ControlFile utf8 = parseControlFile("u.flc", "u\n").value();
  const ControlFile shiftJis = parseControlFile("s.flc", "s\n").value();
  const std::vector<std::vector<ControlFile>> fileSets = {
      {}, {upper}, {utf8}, {utf8, upper}, {shiftJis}};
  // The first piece ends while shifted out to G1. Were that state carried over, the second piece's
  // "xy " would read differently from a decode of its own.
  const std::string_view pieces[] = {
      "ab\x0e"
      "cd",
      "xy \xc3\xa9z", "\x1b(Jq~", ""};
  for (const std::vector<ControlFile>& files : fileSets) {
    const InputDecoder decoder = InputDecoder::build(files, InputMode::kUtf8OrIso2022).value();
    // The text already there is in small letters on purpose: with the a-z to A-Z file, translating
    // the whole string instead of the added part would turn it into "PRE".
    std::u32string codes = U"pre";
    std::u32string expected = U"pre";
    for (const std::string_view piece : pieces) {
      decoder.decodeAppending(piece, codes);
      // The expected string joins separate decodes, each starting afresh, so it holds neither
      // leftover shifts nor a second translation.
      expected += decoder.decode(piece);
    }
    EXPECT_EQ(codes, expected) << files.size() << " files";
  }
}

// Runs of plain ASCII are taken whole where they read as themselves; a byte at a time they read
// alike: in every mode, after shifts, single shifts, designations and UTF-8, and at the ends.
TEST(InputDecoder, RunsOfAsciiReadAsTheBytesOneByOne) {
  // All 256 byte values in order take in the shift bytes, ESC and the lead bytes, each reached
  // straight after its neighbour.
  std::string everyByte;
  for (int byte = 0; byte < 256; ++byte) everyByte += static_cast<char>(byte);
  const std::string inputs[] = {
      "plain text, 0-9 ~",
      "ab\x0e"
      "cd\x0f"
      "ef",
      "\x8e"
      "ab\x8f"
      " c",
      "\x1b(Jab\x1b(Bcd",
      "\x1b*J\x8e"
      "ab\x1b+J\x8f"
      "cd",
      "\x1b$B!\x22"
      "ab",
      "x\xc3\xa9y\xe6\x97\xa5z",
      "~{ab~}cd~~",
      "\x81\x40"
      "ab\xe0\x40"
      "c",
      everyByte,
      "",
  };
  // Runs read many bytes at a time: one that ends at every place of such a piece, at the bytes
  // just inside and outside each mode's runs.
  std::vector<std::string> stops;
  // The stops lie on both sides of the edges of printable ASCII: 0x1F and the space, the tilde and
  // 0x7F. The brace and the tilde also part plain text from HZ's escape.
  for (const char stop : {'\x1f', ' ', '}', '~', '\x7f', '\x80'}) {
    // Lengths from 0 to 34 go past 32, so a run ends at each offset within a block of up to 32
    // bytes and just beyond one.
    for (std::size_t length = 0; length <= 34; ++length) {
      // The 20 letters after the stop begin a second run, which shows that reading resumes in the
      // right place and state.
      stops.push_back(std::string(length, 'a') + stop + std::string(20, 'b'));
    }
  }
  // The last text puts set J in G0 as well as G1. There a plain "a" reads as 0x4A0061, so taking a
  // run as itself would give wrong codes.
  const char* const modeFiles[] = {"", "u\n", "h\n", "j\n", "b\n", "g 1 94 J\ng 0 94 J\n"};
  for (const char* text : modeFiles) {
    std::vector<ControlFile> files;
    if (*text != '\0') files.push_back(parseControlFile("m.flc", text).value());
    // The start mode matters for the decoders whose files name no mode; the others should read
    // alike from both.
    for (const InputMode start : {InputMode::kIso2022, InputMode::kUtf8OrIso2022}) {
      const InputDecoder decoder = InputDecoder::build(files, start).value();
      for (const std::vector<std::string>& set :
           {std::vector<std::string>(std::begin(inputs), std::end(inputs)), stops}) {
        for (const std::string& input : set) {
          SCOPED_TRACE(std::string("files \"") + text + "\", input of " +
                       std::to_string(input.size()) + " bytes");
          // The reference decoder is the same object driven a byte at a time, so files, tables and
          // start mode cannot differ between the two sides.
          EXPECT_EQ(decoder.decode(input),
                    detail::InputDecoderAccess::decodeByteByByte(decoder, input));
        }
      }
    }
  }
}

// A run independentRun finds may be cut anywhere: the pieces decode to what the whole does, in
// every mode, before shifts, escapes, HZ's tildes, lead bytes and UTF-8; and it is as long as the
// printable ASCII the mode reads as itself.
TEST(InputDecoder, AnIndependentRunMayBeCutAnywhere) {
  // The first input is 24 bytes of printable ASCII with no tilde, so HZ too can take it whole. The
  // others put something that changes the reading after a short run, or at the very start.
  const std::string inputs[] = {
      "plain text, 0-9 and more",
      "ab\x0e"
      "cd",
      "ab\x8e"
      "cd",
      "ab\x1b(Jcd",
      "ab~{cd~}",
      "ab\x81\x40"
      "cd",
      "ab\xc3\xa9"
      "cd",
      "\x0e"
      "ab",
      "",
  };
  // With a 94x94 set in G0 two bytes make one character. A cut between them would change the
  // codes, so no byte is independent and the run is 0.
  const struct {
    const char* file;
    std::size_t runOfFirst;  // the run of inputs[0]
  } modes[] = {{"", 24}, {"u\n", 24}, {"h\n", 24}, {"j\n", 24}, {"b\n", 24}, {"g 0 94x94 B\n", 0}};
  for (const auto& mode : modes) {
    std::vector<ControlFile> files;
    if (*mode.file != '\0') files.push_back(parseControlFile("m.flc", mode.file).value());
    for (const InputMode start : {InputMode::kIso2022, InputMode::kUtf8OrIso2022}) {
      const InputDecoder decoder = InputDecoder::build(files, start).value();
      EXPECT_EQ(decoder.independentRun(inputs[0]), mode.runOfFirst) << mode.file;
      // Ended by a byte no mode's run takes, at every place of the pieces runs are read in.
      for (std::size_t length = 0; length <= 34; ++length) {
        const std::string input = std::string(length, 'a') + "\x80" + std::string(20, 'b');
        // The run must stop exactly before the 0x80: a longer one would not be safe to cut, a
        // shorter one would miss bytes the mode reads as themselves.
        EXPECT_EQ(decoder.independentRun(input), mode.runOfFirst == 0 ? 0 : length)
            << mode.file << ", " << length << " bytes before the end";
      }
      for (const std::string& input : inputs) {
        const std::size_t run = decoder.independentRun(input);
        SCOPED_TRACE(std::string("files \"") + mode.file + "\", a run of " + std::to_string(run));
        // Checked first because the cuts below go up to run, and substr throws for a start past
        // the end of the input.
        ASSERT_LE(run, input.size());
        // Both ends count as cuts: at 0 the first piece is empty, and at run the second begins
        // with the byte that ended the run.
        for (std::size_t cut = 0; cut <= run; ++cut) {
          std::u32string pieces = decoder.decode(std::string_view(input).substr(0, cut));
          // The second piece is decoded from the start state, not from where the first one
          // stopped. The result can match the whole only if nothing before the cut leaves state
          // behind.
          decoder.decodeAppending(std::string_view(input).substr(cut), pieces);
          EXPECT_EQ(pieces, decoder.decode(input)) << "cut at " << cut;
        }
      }
    }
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

// The message is the part after the file's quoted name, which the test puts in front.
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
    // The name contains quotes so that the message shows them escaped with backslashes inside its
    // own quotes.
    const Result<ControlFile> parsed = parseControlFile("my \"file\".flc", c.text);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error().kind, ErrorKind::kBadControlFile);
    EXPECT_EQ(parsed.error().message, "\"my \\\"file\\\".flc\": " + c.message);
  }
}

// Within a stage the first translation that covers a code acts on it, however
// the later ones overlap it, start inside it or span it.
TEST(DecodeInput, TheFirstCoveringTranslationWins) {
  // The first line takes b, c and d to x, y and z, so the later "t c Q" has no effect. The second
  // takes the codes left over by their distance from a: a gives 1, e is four further on and gives
  // 5, f gives 6. Nothing covers g.
  const std::vector<std::string> file = {
      "t b-d x\nt a-f 1\nt c Q\n-2 0x7fffffff\nt \\-3-\\-1 \\0x100\n"};
  EXPECT_EQ(codesOf("abcdefg", file),
            (std::vector<std::int32_t>{'1', 'x', 'y', 'z', '5', '6', 'g'}));
  // A negative code (from an earlier file) goes through the later file's signed ranges.
  EXPECT_EQ(codesOf("A", {"t A \\-2\n", file[0]}), (std::vector<std::int32_t>{0x7fffffff}));
  // Here -3 is the start of the last range, so it becomes 0x100 exactly. The code -2 above lies in
  // that range too, but the earlier line of two numbers takes it first.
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
  // A file has one stage before any command, and each f adds another. 256 of them would make 257
  // stages, so the last line is refused.
  for (std::size_t i = 0; i < kMaxControlStages; ++i) stages += "f\n";
  const Result<ControlFile> deep = parseControlFile("deep.flc", stages);
  ASSERT_FALSE(deep.ok());
  EXPECT_EQ(deep.error().message, "\"deep.flc\": line 256: more than 256 stages");
  // Dropping the first two characters takes away one "f\n". The 255 left make 256 stages, exactly
  // the limit.
  EXPECT_TRUE(parseControlFile("enough.flc", stages.substr(2)).ok());
}

TEST(ParseControlFile, RefusesMoreCharacterSetCommandsThanItsLimit) {
  std::string sets;
  // Each line is 9 characters and there are 257 of them. Cutting 9 characters at the end of the
  // test leaves 256, which is accepted.
  for (std::size_t i = 0; i <= kMaxControlCharacterSets; ++i) sets += "g 0 94 B\n";
  const Result<ControlFile> many = parseControlFile("sets.flc", sets);
  ASSERT_FALSE(many.ok());
  EXPECT_EQ(many.error().kind, ErrorKind::kBadControlFile);
  EXPECT_EQ(many.error().message, "\"sets.flc\": line 257: more than 256 \"g\" commands");
  EXPECT_TRUE(parseControlFile("enough.flc", sets.substr(9)).ok());
}

TEST(ParseControlFile, KeepsStagesModesAndSetsInOrder) {
  // Lines that end in CR LF must parse like those that end in LF, and "gR" needs no blank after
  // the g.
  const Result<ControlFile> parsed = parseControlFile(
      "c.flc", "flc2a\r\nt a-z A-Z\r\nf\r\nu\r\nh\r\ngR 2\r\ng 2 94x94 \\0x42\r\n");
  ASSERT_TRUE(parsed.ok()) << parsed.error().message;
  const ControlFile& file = parsed.value();
  // The first stage is there before any command, the signature begins the second and f the third.
  // That is why stage 0 is empty and the translation sits in stage 1.
  ASSERT_EQ(file.stages.size(), 3u);
  EXPECT_TRUE(file.stages[0].translations.empty());
  ASSERT_EQ(file.stages[1].translations.size(), 1u);
  EXPECT_EQ(file.stages[1].translations[0].first, 'a');
  EXPECT_EQ(file.stages[1].translations[0].last, 'z');
  // Only the start of the target range is kept: a code goes to target plus its distance from
  // first, so c goes to A + 2, which is C.
  EXPECT_EQ(file.stages[1].translations[0].target, 'A');
  // The later h replaces u, and the g lines after it leave this field as it was.
  EXPECT_EQ(file.mode, InputMode::kHz);
  ASSERT_EQ(file.characterSets.size(), 2u);
  EXPECT_EQ(file.characterSets[0].kind, CharacterSetCommand::Kind::kRightHalf);
  EXPECT_EQ(file.characterSets[0].set, 2);
  EXPECT_EQ(file.characterSets[1].size, CharacterSetSize::k94x94);
  EXPECT_EQ(file.characterSets[1].designator, 0x42);
}

// A code as FIGlet's UTF-8 reader takes it: one to six bytes for up to 31 bits.
std::string utf8Of(std::uint32_t code) {
  // Codes below 0x80 are their own byte, and code 0 gives a string of one NUL byte.
  if (code < 0x80) return std::string(1, static_cast<char>(code));
  // A form of n bytes, from two up, carries 5n + 1 bits: 11 for two, 16 for three, 31 for six. The
  // length grows until the code fits, and larger codes than 31 bits are not provided for.
  std::size_t length = 2;
  while (length < 6 && code >= (std::uint32_t{1} << (5 * length + 1))) ++length;
  std::string bytes(length, '\0');
  // The bytes are filled from the last to the second, six bits each, and what remains of the code
  // goes into the lead byte. For 233 the last byte is 0x80 | 0x29 = 0xA9, and 3 remains.
  for (std::size_t k = length - 1; k > 0; --k, code >>= 6) {
    bytes[k] = static_cast<char>(0x80 | (code & 0x3F));
  }
  // Shifting 0xFF00 right by the length leaves that many ones at the top of the low byte, and the
  // cast drops the rest. Length 2 gives 0xC0, and with the 3 left from 233 the lead byte is 0xC3.
  bytes[0] = static_cast<char>((0xFF00u >> length) | code);
  return bytes;
}

std::u32string decodedBy(TranslationPath path, std::span<const ControlFile> files,
                         std::string_view input) {
  // No start mode is passed, so input reads as ISO 2022 unless one of the files names a mode. A
  // failed build is reported and yields an empty string.
  const Result<InputDecoder> decoder = InputDecoder::build(files, path);
  EXPECT_TRUE(decoder.ok()) << decoder.error().message;
  return decoder.ok() ? decoder->decode(input) : std::u32string();
}

// Every real control file, alone and after each other one, on every byte.
TEST(InputDecoder, TheComposedTableTranslatesRealFilesAsTheStagesDo) {
  std::vector<ControlFile> files;
  for (const auto& entry : std::filesystem::directory_iterator(BANNER_TEST_FILES_DIR "/flc")) {
    Result<ControlFile> parsed =
        parseControlFile(entry.path().string(), readFontText(entry.path()).value());
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    files.push_back(std::move(*parsed));
  }
  // A folder that lacks files would otherwise let the loops below pass with little or nothing
  // compared.
  ASSERT_GE(files.size(), 39u);
  std::string input;
  for (int byte = 1; byte < 256; ++byte) input += static_cast<char>(byte);
  for (const ControlFile& first : files) {
    for (const ControlFile& second : files) {
      SCOPED_TRACE(first.name + " then " + second.name);
      // The pairs run in both orders and include each file after itself, since what the first file
      // produces is input to the second.
      const ControlFile pair[] = {first, second};
      EXPECT_EQ(decodedBy(TranslationPath::kComposedTable, pair, input),
                decodedBy(TranslationPath::kStageByStage, pair, input));
    }
  }
}

// Random stages of overlapping ranges near zero and near both ends of the
// 32-bit codes, so that ranges split, join and wrap past the largest code.
TEST(InputDecoder, TheComposedTableTranslatesRandomStagesAsTheStagesDo) {
  // The seed is fixed, so a failing trial comes up again on the next run with the same standard
  // library.
  std::mt19937 random(19);
  const auto pick = [&](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
  };
  // The bounds are 64 bits wide so that adding up to 120 to a code near the largest cannot
  // overflow before it is clamped.
  const std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  const std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  // Codes come from four narrow bands, so ranges and targets from different stages meet often.
  // Drawn from all 32-bit codes, they would hardly ever overlap.
  const auto anyCode = [&]() -> std::int64_t {
    switch (pick(0, 3)) {
      case 0:
        return pick(kMin, kMin + 300);
      case 1:
        return pick(-300, -1);
      case 2:
        return pick(kMax - 300, kMax);
      default:
        return pick(0, 600);
    }
  };
  std::string input;
  // UTF-8 reaches 31 bits, so negative codes cannot be typed in. They arise when one stage
  // translates to them, and later stages then act on them.
  for (std::uint32_t code = 0; code <= 600; ++code) input += utf8Of(code);
  for (std::uint32_t code = 0x7FFFFEC0; code <= 0x7FFFFFFF; ++code) input += utf8Of(code);
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<ControlFile> files;
    const std::int64_t fileCount = pick(1, 3);
    std::string shown;
    for (std::int64_t f = 0; f < fileCount; ++f) {
      // The first file alone selects UTF-8. The others name no mode, so it holds for the whole
      // input.
      std::string text = f == 0 ? "u\n" : "";
      const std::int64_t stages = pick(1, 4);
      for (std::int64_t stage = 0; stage < stages; ++stage) {
        // A file already has its first stage, so f is written between stages and not before the
        // first.
        if (stage > 0) text += "f\n";
        for (std::int64_t t = pick(1, 20); t > 0; --t) {
          const std::int64_t first = anyCode();
          // The end is held at the largest code, so first never exceeds last. The target is not
          // held back: near the upper end, target plus distance passes the largest code and wraps.
          const std::int64_t last = std::min(kMax, first + pick(0, 120));
          text += "t \\" + std::to_string(first) + "-\\" + std::to_string(last) + " \\" +
                  std::to_string(anyCode()) + "\n";
        }
      }
      shown += "[" + text + "]";
      Result<ControlFile> parsed = parseControlFile("r.flc", text);
      ASSERT_TRUE(parsed.ok()) << parsed.error().message;
      files.push_back(std::move(*parsed));
    }
    // The trace shows the text of all the files, so a failing trial can be repeated by hand
    // without the generator.
    SCOPED_TRACE(shown);
    EXPECT_EQ(decodedBy(TranslationPath::kComposedTable, files, input),
              decodedBy(TranslationPath::kStageByStage, files, input));
  }
}

// A file of `count` single-code translations, each from a code of its own.
ControlFile singleCodes(std::string name, std::int32_t count, std::int32_t step,
                        std::int32_t from) {
  ControlFile file;
  file.name = std::move(name);
  // The stage is added even when count is 0, because back() needs one to exist.
  file.stages.emplace_back();
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t code = from + i * step;
    // Built directly rather than parsed. Each entry covers one code and moves it up by one; with a
    // step above 1 neighbouring entries leave gaps and cannot merge into one range.
    file.stages.back().translations.push_back({code, code, code + 1});
  }
  return file;
}

TEST(InputDecoder, ComposesFilesAtTheirLimitsWithinItsTable) {
  std::vector<ControlFile> files;
  // Each file covers 65536 codes five apart, from 0 to 327675 above its start. The starts are a
  // million apart, so the four do not meet and their ranges add up instead of multiplying.
  for (std::int32_t f = 0; f < 4; ++f) {
    files.push_back(singleCodes("f" + std::to_string(f),
                                static_cast<std::int32_t>(kMaxControlTranslations), 5,
                                f * 1'000'000));
  }
  const Result<InputDecoder> decoder = InputDecoder::build(files);
  ASSERT_TRUE(decoder.ok()) << decoder.error().message;
  EXPECT_LE(decoder->composedRanges(), kMaxComposedRanges);
  // Code 5 is in the first file and becomes 6. Code 6 falls in a gap between entries and stays,
  // and the 6 made from 5 is not moved again by the later files.
  EXPECT_EQ(decoder->decode("\x05\x06"), U"\x06\x06");
}

// Ranges that all map onto the span where the next file has a thousand
// translations multiply: each of them becomes a thousand ranges.
TEST(InputDecoder, RefusesTranslationsThatMultiplyPastItsTable) {
  std::string wide;
  // 1100 ranges of 1000 codes each, all mapped onto 0 to 999. The highest code, 1100000999, still
  // fits a signed 32-bit number.
  for (int k = 1; k <= 1100; ++k) {
    wide += "t \\" + std::to_string(k * 1'000'000) + "-\\" + std::to_string(k * 1'000'000 + 999) +
            " \\0\n";
  }
  std::string narrow;
  // Each code j moves by a different distance, j itself, so no two entries can share a range.
  // Every wide range splits into 1000, and 1100 * 1000 = 1100000 is more than the 1048576 allowed.
  for (int j = 0; j < 1000; ++j) narrow += std::to_string(j) + " " + std::to_string(2 * j) + "\n";
  const ControlFile files[] = {parseControlFile("wide.flc", wide).value(),
                               parseControlFile("narrow.flc", narrow).value()};
  const Result<InputDecoder> composed = InputDecoder::build(files);
  ASSERT_FALSE(composed.ok());
  EXPECT_EQ(composed.error().kind, ErrorKind::kTooLarge);
  // The error names the later file, since the limit is passed when its translations are combined
  // with those before it.
  EXPECT_EQ(composed.error().message,
            "\"narrow.flc\": its translations and those before it need more than 1048576 ranges "
            "together");
  // The same files build when the stages are applied one after another, because no combined table
  // is made.
  EXPECT_TRUE(InputDecoder::build(files, TranslationPath::kStageByStage).ok());
}

TEST(CheckControlFileTotals, RefusesFilesPastTheLimitsOfAllTogether) {
  std::vector<ControlFile> files;
  for (int f = 0; f < 4; ++f) {
    files.push_back(singleCodes("f.flc", static_cast<std::int32_t>(kMaxControlTranslations), 1, 0));
    // Each new file is checked against those before it, without itself. The fourth brings the sum
    // to 4 * 65536 = 262144, which is the limit and is accepted.
    EXPECT_EQ(checkControlFileTotals(std::span(files).first(files.size() - 1), files.back()),
              std::nullopt);
  }
  const std::optional<Error> more = checkControlFileTotals(files, singleCodes("e.flc", 1, 1, 0));
  ASSERT_TRUE(more.has_value());
  EXPECT_EQ(more->kind, ErrorKind::kTooLarge);
  EXPECT_EQ(more->message,
            "\"e.flc\": with the control files before it, more than 262144 translations together");
  // At the limit a further file is still accepted if it adds no translations.
  EXPECT_EQ(checkControlFileTotals(files, singleCodes("e.flc", 0, 1, 0)), std::nullopt);

  // These files hold no translations, so the number of files is the one limit they can pass.
  const std::vector<ControlFile> many(kMaxControlFilesInAll, singleCodes("m.flc", 0, 1, 0));
  const std::optional<Error> extra = checkControlFileTotals(many, singleCodes("x.flc", 0, 1, 0));
  ASSERT_TRUE(extra.has_value());
  EXPECT_EQ(extra->message, "\"x.flc\": more than 1024 control files together");
  // With 1023 files before it, the new one is the 1024th and is accepted.
  EXPECT_EQ(checkControlFileTotals(std::span(many).first(kMaxControlFilesInAll - 1),
                                   singleCodes("x.flc", 0, 1, 0)),
            std::nullopt);
}

}  // namespace
}  // namespace banner
