// Control files: the line reader of .flc text, the input decoders and the translation stages.
#include "banner/control_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "banner/quoting.h"
#include "lanes.h"
#include "line_reader.h"
#include "string_fill.h"
#include "utf8.h"

namespace banner {

namespace {

constexpr unsigned char kEscape = 27;
constexpr unsigned char kShiftOut = 14;  // the left half reads G1 (as FIGlet 2.2.5 does)
constexpr unsigned char kShiftIn = 15;   // the left half reads G0
constexpr unsigned char kSingleShift2 = 0x8E;
constexpr unsigned char kSingleShift3 = 0x8F;
constexpr std::int32_t kAsciiDesignator = 'B';
constexpr std::int32_t kLatin1TopDesignator = 'A';
constexpr std::int32_t kBadUtf8 = 128;
// A UTF-8 sequence cut by the end of the input gets its missing bytes as all ones.
constexpr unsigned char kMissingByte = 0xFF;

// One command line, read byte by byte.
struct Cursor {
  std::string_view line;
  std::size_t at = 0;

  bool done() const noexcept { return at >= line.size(); }
  char peek() const noexcept { return done() ? '\0' : line[at]; }
  unsigned char take() noexcept { return static_cast<unsigned char>(line[at++]); }
  void skipBlanks() noexcept {
    while (!done() && (line[at] == ' ' || line[at] == '\t')) ++at;
  }
};

bool startsNumber(char c) noexcept { return (c >= '0' && c <= '9') || c == '-'; }

int digitValue(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// An optional "-", then hexadecimal after "0x", octal after "0", else decimal.
// Octal takes 8 and 9 as digits too, and the value wraps at 32 bits, as in FIGlet.
std::int32_t readNumber(Cursor& cursor) noexcept {
  const bool negative = cursor.peek() == '-';
  if (negative) ++cursor.at;
  std::uint32_t base = 10;
  if (cursor.peek() == '0') {
    ++cursor.at;
    base = 8;
    if (cursor.peek() == 'x' || cursor.peek() == 'X') {
      ++cursor.at;
      base = 16;
    }
  }
  const int highest = base == 16 ? 15 : 9;
  std::uint32_t value = 0;
  while (!cursor.done() && digitValue(cursor.peek()) <= highest) {
    value = value * base + static_cast<std::uint32_t>(digitValue(static_cast<char>(cursor.take())));
  }
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

// A character: a byte for itself, or a backslash escape or number.
std::optional<std::int32_t> readCharacter(Cursor& cursor) noexcept {
  if (cursor.done()) return std::nullopt;
  const unsigned char first = cursor.take();
  if (first != '\\') return first;
  if (cursor.done()) return std::nullopt;
  if (startsNumber(cursor.peek())) return readNumber(cursor);
  const unsigned char escaped = cursor.take();
  switch (escaped) {
    case 'a':
      return 7;
    case 'b':
      return 8;
    case 'e':
      return 27;
    case 'f':
      return 12;
    case 'n':
      return 10;
    case 'r':
      return 13;
    case 't':
      return 9;
    case 'v':
      return 11;
    default:
      return escaped;  // "\ ", "\\" and any other character for itself
  }
}

Error lineError(std::string_view name, std::size_t number, std::string_view what) {
  return Error{ErrorKind::kBadControlFile,
               text::quote(name) + ": line " + std::to_string(number) + ": " + std::string(what)};
}

// "t in[-in2] out[-out2]"; the end of the output range follows from the input range.
std::optional<Translation> readTranslation(Cursor& cursor) noexcept {
  cursor.skipBlanks();
  const std::optional<std::int32_t> first = readCharacter(cursor);
  if (!first) return std::nullopt;
  std::optional<std::int32_t> last = first;
  if (cursor.peek() == '-') {
    ++cursor.at;
    last = readCharacter(cursor);
    if (!last) return std::nullopt;
  }
  cursor.skipBlanks();
  const std::optional<std::int32_t> target = readCharacter(cursor);
  if (!target) return std::nullopt;
  return Translation{*first, *last, *target};
}

std::optional<CharacterSetCommand> readCharacterSet(Cursor& cursor) noexcept {
  CharacterSetCommand command;
  cursor.skipBlanks();
  const char which = cursor.peek();
  if (which == 'L' || which == 'R') {
    ++cursor.at;
    command.kind =
        which == 'L' ? CharacterSetCommand::Kind::kLeftHalf : CharacterSetCommand::Kind::kRightHalf;
    cursor.skipBlanks();
    if (cursor.peek() < '0' || cursor.peek() > '3') return std::nullopt;
    command.set = cursor.take() - '0';
    return command;
  }
  if (which < '0' || which > '3') return std::nullopt;
  command.set = cursor.take() - '0';
  cursor.skipBlanks();
  const std::string_view rest = cursor.line.substr(cursor.at);
  if (rest.starts_with("94x94")) {
    command.size = CharacterSetSize::k94x94;
    cursor.at += 5;
  } else if (rest.starts_with("94") || rest.starts_with("96")) {
    command.size = rest[1] == '4' ? CharacterSetSize::k94 : CharacterSetSize::k96;
    cursor.at += 2;
  } else {
    return std::nullopt;
  }
  cursor.skipBlanks();
  command.designator = readCharacter(cursor).value_or(0);
  return command;
}

Error tooMany(std::string_view name, std::size_t lineNumber, std::size_t limit,
              std::string_view what) {
  return lineError(name, lineNumber,
                   "more than " + std::to_string(limit) + " " + std::string(what));
}

Error tooManyTranslations(std::string_view name, std::size_t lineNumber) {
  return tooMany(name, lineNumber, kMaxControlTranslations, "translations");
}

// The modes of the commands that name one; "g" names ISO 2022.
std::optional<InputMode> modeCommand(char command) noexcept {
  switch (command) {
    case 'u':
      return InputMode::kUtf8;
    case 'h':
      return InputMode::kHz;
    case 'j':
      return InputMode::kShiftJis;
    case 'b':
      return InputMode::kDbcs;
    default:
      return std::nullopt;
  }
}

}  // namespace

Result<ControlFile> parseControlFile(std::string_view name, std::string_view text) {
  ControlFile file;
  file.name = name;
  file.stages.emplace_back();
  std::size_t lineNumber = 0;
  std::size_t translations = 0;
  // Lines end at line feeds, a carriage return before one dropped; no line is too long.
  LineReader lines(text, LineEnds::kFeed, text.size());
  for (std::optional<std::string_view> next = lines.next(); next; next = lines.next()) {
    const std::string_view line = *next;
    ++lineNumber;
    if (line.empty()) continue;
    Cursor cursor{line, 1};
    const char command = line[0];
    if (command == 't') {
      const std::optional<Translation> translation = readTranslation(cursor);
      if (!translation) {
        return lineError(name, lineNumber, "a \"t\" command needs a character and a target");
      }
      if (++translations > kMaxControlTranslations) return tooManyTranslations(name, lineNumber);
      file.stages.back().translations.push_back(*translation);
    } else if (startsNumber(command)) {
      cursor.at = 0;
      const std::int32_t from = readNumber(cursor);
      cursor.skipBlanks();
      if (!startsNumber(cursor.peek())) {
        return lineError(name, lineNumber, "a line of two numbers lacks its second");
      }
      const std::int32_t to = readNumber(cursor);
      if (++translations > kMaxControlTranslations) return tooManyTranslations(name, lineNumber);
      file.stages.back().translations.push_back({from, from, to});
    } else if (command == 'f') {
      if (file.stages.size() == kMaxControlStages) {
        return tooMany(name, lineNumber, kMaxControlStages, "stages");
      }
      file.stages.emplace_back();
    } else if (const std::optional<InputMode> mode = modeCommand(command)) {
      file.mode = mode;
      file.selectsIso2022 = false;
    } else if (command == 'g') {
      const std::optional<CharacterSetCommand> set = readCharacterSet(cursor);
      if (!set) {
        return lineError(name, lineNumber,
                         "a \"g\" command is \"g 0-3 94|96|94x94 [character]\" or \"g L|R 0-3\"");
      }
      if (file.characterSets.size() == kMaxControlCharacterSets) {
        return tooMany(name, lineNumber, kMaxControlCharacterSets, "\"g\" commands");
      }
      file.characterSets.push_back(*set);
      file.selectsIso2022 = true;
    }
    // Anything else ("#" comments included) is not a command and is skipped.
  }
  return file;
}

std::optional<Error> checkControlFileTotals(std::span<const ControlFile> before,
                                            const ControlFile& next) {
  if (before.size() >= kMaxControlFilesInAll) {
    return Error{ErrorKind::kTooLarge, text::quote(next.name) + ": more than " +
                                           std::to_string(kMaxControlFilesInAll) +
                                           " control files together"};
  }
  const auto translationsOf = [](const ControlFile& file) {
    std::size_t count = 0;
    for (const ControlStage& stage : file.stages) count += stage.translations.size();
    return count;
  };
  std::size_t total = translationsOf(next);
  for (const ControlFile& file : before) total += translationsOf(file);
  if (total > kMaxControlTranslationsInAll) {
    return Error{ErrorKind::kTooLarge,
                 text::quote(next.name) + ": with the control files before it, more than " +
                     std::to_string(kMaxControlTranslationsInAll) + " translations together"};
  }
  return std::nullopt;
}

namespace {

// The ISO 2022 reader's state: the four sets, which of them each half reads,
// and the set a single shift chose for the next character (-1 for none).
struct Iso2022State {
  detail::Iso2022Start sets;
  int singleShift = -1;
};

// The sets where input starts without control files: ASCII in G0, G2 and G3, the top of Latin-1 in
// G1.
constexpr detail::Iso2022Start kDefaultSets = {
    {CharacterSetSize::k94, CharacterSetSize::k96, CharacterSetSize::k94, CharacterSetSize::k94},
    {kAsciiDesignator, kLatin1TopDesignator, kAsciiDesignator, kAsciiDesignator},
    0,
    1};

void designate(detail::Iso2022Start& sets, int set, CharacterSetSize size,
               std::int32_t designator) noexcept {
  sets.sizes[static_cast<std::size_t>(set)] = size;
  sets.designators[static_cast<std::size_t>(set)] = designator;
}

// ESC and a byte that makes the left half, the right half or the next character read another set.
struct SetShift {
  unsigned char byte;
  bool singleShift;
  int detail::Iso2022Start::*reader;
  int set;
};
constexpr SetShift kEscapeShifts[] = {
    {'n', false, &detail::Iso2022Start::left, 2},
    {'o', false, &detail::Iso2022Start::left, 3},
    {'~', false, &detail::Iso2022Start::right, 1},
    {'}', false, &detail::Iso2022Start::right, 2},
    {'|', false, &detail::Iso2022Start::right, 3},
    {'N', true, nullptr, 2},
    {'O', true, nullptr, 3},
};

void push(std::u32string& out, std::int32_t code) {
  out.push_back(static_cast<char32_t>(static_cast<std::uint32_t>(code)));
}

// A character read in ISO 2022: it spends a pending single shift, whatever it is.
void pushCharacter(std::u32string& out, Iso2022State& state, std::int32_t code) {
  state.singleShift = -1;
  push(out, code);
}

std::int32_t designated(std::int32_t designator) noexcept {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(designator) << 16);
}

// Handles the escape sequence after an ESC at `input[i - 1]`; returns where reading goes on.
std::size_t readEscape(std::string_view input, std::size_t i, Iso2022State& state,
                       std::u32string& out) {
  const auto byteAt = [&](std::size_t at) { return static_cast<unsigned char>(input[at]); };
  if (i >= input.size()) return i;
  const unsigned char c = byteAt(i++);
  const auto designateNext = [&](int set, CharacterSetSize size) {
    if (i < input.size()) designate(state.sets, set, size, byteAt(i++));
  };
  switch (c) {
    case '(':
    case ')':
    case '*':
    case '+':
      designateNext(c - '(', CharacterSetSize::k94);
      return i;
    case '-':
    case '.':
    case '/':
      designateNext(c - ',', CharacterSetSize::k96);
      return i;
    case '$':
      if (i < input.size() && byteAt(i) >= '(' && byteAt(i) <= '+') {
        const int set = byteAt(i++) - '(';
        designateNext(set, CharacterSetSize::k94x94);
      } else {
        designateNext(0, CharacterSetSize::k94x94);
      }
      return i;
    default:
      for (const SetShift& shift : kEscapeShifts) {
        if (shift.byte != c) continue;
        if (shift.singleShift) {
          state.singleShift = shift.set;
        } else {
          state.sets.*shift.reader = shift.set;
        }
        return i;
      }
      // Not an escape sequence: FIGlet 2.2.5 makes the pair one code, 256 and the byte.
      pushCharacter(out, state, 256 + c);
      return i;
  }
}

// The bytes from `low` to `high`: those that read as a code of their own in a mode's runs.
struct ByteRange {
  unsigned char low;
  unsigned char high;
};
// How many bytes of `input` from `from` on lie in `range`, looked at sixteen at a time: such a
// run is most of a text.
std::size_t runLength(std::string_view input, std::size_t from, ByteRange range) noexcept {
  const auto inRange = [range](unsigned char b) { return b >= range.low && b <= range.high; };
  std::size_t end = from;
  const lanes::Uint8x16 low = std::bit_cast<lanes::Uint8x16>(lanes::splatByte(range.low));
  const lanes::Uint8x16 span =
      std::bit_cast<lanes::Uint8x16>(lanes::splatByte(range.high - range.low));
  for (; input.size() - end >= lanes::kByteLanes; end += lanes::kByteLanes) {
    // Below `low`, a byte wraps past `span` when `low` is taken away.
    const lanes::Uint8x16 bytes =
        std::bit_cast<lanes::Uint8x16>(lanes::loadBytes(input.data() + end));
    const unsigned outside = lanes::byteBits(std::bit_cast<lanes::Int8x16>(bytes - low > span));
    if (outside != 0) return end + static_cast<std::size_t>(std::countr_zero(outside)) - from;
  }
  while (end < input.size() && inRange(static_cast<unsigned char>(input[end]))) ++end;
  return end - from;
}

// Printable ASCII, which reads as itself in ISO 2022 through ASCII and in the double-byte codes;
// HZ's runs stop before '~' too, which starts its escapes; UTF-8's take all of ASCII.
constexpr ByteRange kPrintable{0x20, 0x7E};
constexpr ByteRange kHzPlain{0x20, 0x7D};
constexpr ByteRange kAscii{0x00, 0x7F};

// Appends the bytes of `input` from `from` on that lie in `range`, each the character of its own
// code, and returns where the run ends. Text is nearly all such runs, which a byte at a time
// through the general reading would cost several times what the copy costs.
std::size_t appendRun(std::string_view input, std::size_t from, std::u32string& out,
                      ByteRange range) {
  const std::size_t end = from + runLength(input, from, range);
  const std::size_t start = out.size();
  fillString(out, start + (end - from), [&](char32_t* codes, std::size_t size) {
    for (std::size_t k = from; k < end; ++k) {
      codes[start + k - from] = static_cast<unsigned char>(input[k]);
    }
    return size;
  });
  return end;
}

// Whether the left half is read through ASCII with no single shift pending: then a byte from
// space to tilde is its own code.
bool readsAsciiAsItself(const Iso2022State& state) noexcept {
  const auto left = static_cast<std::size_t>(state.sets.left);
  return state.singleShift < 0 && state.sets.sizes[left] == CharacterSetSize::k94 &&
         state.sets.designators[left] == kAsciiDesignator;
}

// ISO 2022 from `state`; with `utf8First`, a well-formed UTF-8 sequence where a
// character starts is that character (kUtf8OrIso2022). With `takeRuns`, runs that read as
// themselves are taken whole; without, a byte at a time (the plain way, which tests compare).
void decodeIso2022(std::string_view input, Iso2022State state, bool utf8First, bool takeRuns,
                   std::u32string& out) {
  for (std::size_t i = 0; i < input.size();) {
    if (takeRuns && readsAsciiAsItself(state)) {
      i = appendRun(input, i, out, kPrintable);
      if (i == input.size()) break;
    }
    const unsigned char byte = static_cast<unsigned char>(input[i++]);
    if (utf8First && byte >= 0xC2) {
      const text::DecodedRune rune = text::decodeRune(input.substr(i - 1));
      if (rune.length > 1) {
        pushCharacter(out, state, static_cast<std::int32_t>(rune.rune));
        i += rune.length - 1;
        continue;
      }
    }
    if (byte == kEscape) {
      i = readEscape(input, i, state, out);
      continue;
    }
    if (byte == kShiftOut || byte == kShiftIn) {
      state.sets.left = byte == kShiftOut ? 1 : 0;
      continue;
    }
    if (byte == kSingleShift2 || byte == kSingleShift3) {
      state.singleShift = byte == kSingleShift2 ? 2 : 3;
      continue;
    }
    const bool leftHalf = byte >= 33 && byte <= 126;
    if (!leftHalf && byte < 160) {
      pushCharacter(out, state, byte);
      continue;
    }
    const int chosen = state.singleShift >= 0 ? state.singleShift
                       : leftHalf             ? state.sets.left
                                              : state.sets.right;
    const auto set = static_cast<std::size_t>(chosen);
    const std::int32_t designator = state.sets.designators[set];
    std::int32_t code = byte;
    switch (state.sets.sizes[set]) {
      case CharacterSetSize::k94:
        if (code >= 128) code -= 128;
        if (designator != kAsciiDesignator) code += designated(designator);
        break;
      case CharacterSetSize::k96:
        if (code < 128) code += 128;
        if (designator != kLatin1TopDesignator) code += designated(designator);
        break;
      case CharacterSetSize::k94x94:
        if (i >= input.size()) return;  // half a character at the end is dropped
        code = designated(designator) + byte * 256 + static_cast<unsigned char>(input[i++]);
        break;
    }
    pushCharacter(out, state, code);
  }
}

void decodeUtf8(std::string_view input, bool takeRuns, std::u32string& out) {
  for (std::size_t i = 0; i < input.size();) {
    if (takeRuns) {
      i = appendRun(input, i, out, kAscii);
      if (i == input.size()) break;
    }
    const unsigned char lead = static_cast<unsigned char>(input[i++]);
    std::size_t length = 0;
    std::int32_t code = 0;
    if (lead < 0x80) {
      length = 1;
      code = lead;
    } else if (lead >= 0xC0 && lead <= 0xDF) {
      length = 2;
      code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF7) {
      length = 4;
      code = lead & 0x07;
    } else if (lead >= 0xF8 && lead <= 0xFB) {
      length = 5;
      code = lead & 0x03;
    } else if (lead == 0xFC || lead == 0xFD) {
      length = 6;
      code = lead & 0x01;
    } else {
      push(out, kBadUtf8);  // a continuation byte, or 0xFE or 0xFF, where a character starts
      continue;
    }
    // The following bytes are taken as continuations whatever they are, as FIGlet takes them.
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned char next =
          i < input.size() ? static_cast<unsigned char>(input[i++]) : kMissingByte;
      code = static_cast<std::int32_t>(static_cast<std::uint32_t>(code) << 6 | (next & 0x3Fu));
    }
    push(out, code);
  }
}

// HZ: "~{" starts two-byte text, "~}" ends it, "~~" is "~", and "~" with anything else goes.
void decodeHz(std::string_view input, std::u32string& out) {
  bool twoByte = false;
  for (std::size_t i = 0; i < input.size();) {
    const unsigned char byte = static_cast<unsigned char>(input[i++]);
    if (byte == '~') {
      if (i >= input.size()) return;
      const unsigned char next = static_cast<unsigned char>(input[i++]);
      if (next == '{' || next == '}') twoByte = next == '{';
      if (next == '~') push(out, '~');
      continue;
    }
    if (!twoByte) {
      push(out, byte);
      continue;
    }
    if (i >= input.size()) return;
    push(out, byte * 256 + static_cast<unsigned char>(input[i++]));
  }
}

// Shift-JIS and DBCS: a lead byte and the byte after it make one character.
template <typename IsLead>
void decodeDoubleByte(std::string_view input, IsLead isLead, std::u32string& out) {
  for (std::size_t i = 0; i < input.size();) {
    const unsigned char byte = static_cast<unsigned char>(input[i++]);
    if (!isLead(byte)) {
      push(out, byte);
      continue;
    }
    if (i >= input.size()) return;
    push(out, byte * 256 + static_cast<unsigned char>(input[i++]));
  }
}

// What a translation adds to the codes it covers: `target` minus `first`, in 32 bits.
std::uint32_t offsetOf(const Translation& t) noexcept {
  return static_cast<std::uint32_t>(t.target) - static_cast<std::uint32_t>(t.first);
}

std::int32_t shifted(std::int32_t code, std::uint32_t offset) noexcept {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(code) + offset);
}

// A stage as disjoint ranges sorted by code, each acting as the first
// translation that covers it.
std::vector<detail::StageRange> stageRanges(const ControlStage& stage) {
  struct Covered {
    std::int64_t last;
    std::uint32_t offset;
  };
  std::map<std::int64_t, Covered> covered;  // by first code
  for (const Translation& t : stage.translations) {
    std::int64_t from = t.first;
    const std::int64_t to = t.last;
    // Only what no earlier translation covers is this one's.
    auto next = covered.upper_bound(from);
    if (next != covered.begin() && std::prev(next)->second.last >= from) {
      from = std::prev(next)->second.last + 1;
    }
    while (from <= to) {
      next = covered.lower_bound(from);
      const std::int64_t end = next == covered.end() ? to : std::min(to, next->first - 1);
      if (from <= end) covered.emplace(from, Covered{end, offsetOf(t)});
      if (next == covered.end() || next->first > to) break;
      from = next->second.last + 1;
    }
  }
  std::vector<detail::StageRange> ranges;
  ranges.reserve(covered.size());
  for (const auto& [first, range] : covered) {
    ranges.push_back(
        {static_cast<std::int32_t>(first), static_cast<std::int32_t>(range.last), range.offset});
  }
  return ranges;
}

// A stage's translation of one code, by binary search of its ranges.
std::int32_t translatedBy(const std::vector<detail::StageRange>& ranges,
                          std::int32_t code) noexcept {
  const auto after = std::upper_bound(
      ranges.begin(), ranges.end(), code,
      [](std::int32_t c, const detail::StageRange& range) { return c < range.first; });
  if (after == ranges.begin() || code > std::prev(after)->last) return code;
  return shifted(code, std::prev(after)->offset);
}

constexpr std::int64_t kFirstCode = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kLastCode = std::numeric_limits<std::int32_t>::max();

// The composed table while it is built: ranges that cover every code, each
// from its start to the next one's, with what they add to a code.
struct Table {
  std::vector<std::int32_t> starts;
  std::vector<std::uint32_t> offsets;

  std::int64_t lastOf(std::size_t i) const noexcept {
    return i + 1 < starts.size() ? std::int64_t{starts[i + 1]} - 1 : kLastCode;
  }
  // Adds the range from `start` on; one that adds what the previous one adds joins it.
  void extend(std::int64_t start, std::uint32_t offset) {
    if (!offsets.empty() && offsets.back() == offset) return;
    starts.push_back(static_cast<std::int32_t>(start));
    offsets.push_back(offset);
  }
};

// Extends `out` by the codes from `from` that the table maps onto `low` to
// `high` (no wrap) with `offset`, followed through `stage`'s ranges.
void followThroughStage(std::int64_t from, std::int64_t low, std::int64_t high,
                        std::uint32_t offset, const std::vector<detail::StageRange>& stage,
                        Table& out) {
  auto range = std::lower_bound(
      stage.begin(), stage.end(), low,
      [](const detail::StageRange& r, std::int64_t code) { return r.last < code; });
  for (std::int64_t at = low; at <= high;) {
    const std::int64_t source = from + (at - low);
    if (range != stage.end() && range->first <= at) {
      out.extend(source, offset + range->offset);
      at = std::min<std::int64_t>(range->last, high) + 1;
      ++range;
    } else {
      out.extend(source, offset);
      at = range == stage.end() ? high + 1 : std::min<std::int64_t>(range->first - 1, high) + 1;
    }
  }
}

// The table that maps each code as `table` and then `stage` do, or nothing
// when that needs more than kMaxComposedRanges ranges.
std::optional<Table> compose(const Table& table, const std::vector<detail::StageRange>& stage) {
  Table out;
  for (std::size_t i = 0; i < table.starts.size(); ++i) {
    const std::int64_t first = table.starts[i];
    const std::int64_t last = table.lastOf(i);
    const std::uint32_t offset = table.offsets[i];
    // The range's image is contiguous modulo 2^32: past the largest code it goes on at the least.
    const std::int64_t low = shifted(static_cast<std::int32_t>(first), offset);
    const std::int64_t high = low + (last - first);
    if (high <= kLastCode) {
      followThroughStage(first, low, high, offset, stage, out);
    } else {
      followThroughStage(first, low, kLastCode, offset, stage, out);
      followThroughStage(first + (kLastCode - low) + 1, kFirstCode,
                         kFirstCode + (high - kLastCode) - 1, offset, stage, out);
    }
    if (out.starts.size() > kMaxComposedRanges) return std::nullopt;
  }
  return out;
}

}  // namespace

Result<InputDecoder> InputDecoder::build(std::span<const ControlFile> controlFiles,
                                         TranslationPath path) {
  return build(controlFiles, InputMode::kIso2022, path);
}

Result<InputDecoder> InputDecoder::build(std::span<const ControlFile> controlFiles,
                                         InputMode startMode, TranslationPath path) {
  InputDecoder decoder;
  decoder.mode_ = startMode;
  decoder.path_ = path;
  decoder.iso_ = kDefaultSets;
  Table table;
  table.extend(kFirstCode, 0);
  for (const ControlFile& file : controlFiles) {
    if (file.mode) decoder.mode_ = *file.mode;
    if (file.selectsIso2022) decoder.mode_ = InputMode::kIso2022;
    for (const CharacterSetCommand& command : file.characterSets) {
      switch (command.kind) {
        case CharacterSetCommand::Kind::kDesignate:
          designate(decoder.iso_, command.set, command.size, command.designator);
          break;
        case CharacterSetCommand::Kind::kLeftHalf:
          decoder.iso_.left = command.set;
          break;
        case CharacterSetCommand::Kind::kRightHalf:
          decoder.iso_.right = command.set;
          break;
      }
    }
    for (const ControlStage& stage : file.stages) {
      if (stage.translations.empty()) continue;
      std::vector<detail::StageRange> ranges = stageRanges(stage);
      if (path == TranslationPath::kStageByStage) {
        decoder.stages_.push_back(std::move(ranges));
        continue;
      }
      std::optional<Table> composed = compose(table, ranges);
      if (!composed) {
        return Error{ErrorKind::kTooLarge,
                     text::quote(file.name) +
                         ": its translations and those before it need more than " +
                         std::to_string(kMaxComposedRanges) + " ranges together"};
      }
      table = std::move(*composed);
    }
  }
  decoder.starts_ = std::move(table.starts);
  decoder.offsets_ = std::move(table.offsets);
  return decoder;
}

std::int32_t InputDecoder::translate(std::int32_t code) const noexcept {
  if (path_ == TranslationPath::kStageByStage) {
    for (const std::vector<detail::StageRange>& stage : stages_) code = translatedBy(stage, code);
    return code;
  }
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), code);
  return shifted(code, offsets_[static_cast<std::size_t>(after - starts_.begin()) - 1]);
}

std::u32string InputDecoder::decode(std::string_view input) const {
  std::u32string codes;
  decodeAppending(input, codes);
  return codes;
}

void InputDecoder::decodeAppending(std::string_view input, std::u32string& codes) const {
  decodeInto(input, codes, true);
}

std::size_t InputDecoder::independentRun(std::string_view input) const noexcept {
  // Printable ASCII is a byte a code, and changes no state, in every mode but these: ISO 2022
  // from sets that do not read the left half as ASCII, and HZ's '~', which starts its escapes.
  switch (mode_) {
    case InputMode::kIso2022:
    case InputMode::kUtf8OrIso2022:
      return readsAsciiAsItself(Iso2022State{iso_}) ? runLength(input, 0, kPrintable) : 0;
    case InputMode::kUtf8:
      return runLength(input, 0, kAscii);
    case InputMode::kHz:
      return runLength(input, 0, kHzPlain);
    case InputMode::kShiftJis:
    case InputMode::kDbcs:
      return runLength(input, 0, kPrintable);
  }
  return 0;
}

void InputDecoder::decodeInto(std::string_view input, std::u32string& codes, bool takeRuns) const {
  const std::size_t start = codes.size();
  // Room for a character per byte, grown by doubling: a caller appends line after line.
  if (codes.capacity() - start < input.size()) {
    codes.reserve(std::max(2 * codes.capacity(), start + input.size()));
  }
  switch (mode_) {
    case InputMode::kIso2022:
    case InputMode::kUtf8OrIso2022:
      decodeIso2022(input, Iso2022State{iso_}, mode_ == InputMode::kUtf8OrIso2022, takeRuns, codes);
      break;
    case InputMode::kUtf8:
      decodeUtf8(input, takeRuns, codes);
      break;
    case InputMode::kHz:
      decodeHz(input, codes);
      break;
    case InputMode::kShiftJis:
      decodeDoubleByte(
          input, [](unsigned char b) { return (b >= 128 && b <= 159) || (b >= 224 && b <= 239); },
          codes);
      break;
    case InputMode::kDbcs:
      decodeDoubleByte(
          input, [](unsigned char b) { return b >= 128; }, codes);
      break;
  }
  if (stages_.empty() && offsets_.size() == 1 && offsets_[0] == 0) return;
  for (std::size_t i = start; i < codes.size(); ++i) {
    codes[i] = static_cast<char32_t>(static_cast<std::uint32_t>(
        translate(static_cast<std::int32_t>(static_cast<std::uint32_t>(codes[i])))));
  }
}

std::u32string decodeInput(std::string_view input, std::span<const ControlFile> controlFiles) {
  // The stage-by-stage path cannot fail: it composes nothing.
  return InputDecoder::build(controlFiles, TranslationPath::kStageByStage).value().decode(input);
}

}  // namespace banner
