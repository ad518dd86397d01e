// Reads flf2a and tlf2a font text into a FigFont, and the layout modes its header asks for.
#include "banner/figfont.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <utility>

#include "banner/quoting.h"
#include "figfont_access.h"
#include "utf8.h"

namespace banner {

namespace {

using Storage = detail::FigFontAccess::Storage;

// The seven characters every font has after "~", in this order.
constexpr char32_t kRequiredBeyondAscii[] = {196, 214, 220, 228, 246, 252, 223};

// The end of reading: FIGlet reserves this code, so a tag of -1 stops the glyphs.
constexpr std::int64_t kReservedCode = -1;

bool isCSpace(char32_t c) noexcept {
  return c == U' ' || c == U'\t' || c == U'\n' || c == U'\v' || c == U'\f' || c == U'\r';
}

// One character of font text: a UTF-8 sequence, or a byte that starts none, kept
// as itself (see kRawByteBase) so that it is written back unchanged.
text::DecodedRune decodeFontChar(std::string_view s) noexcept {
  text::DecodedRune rune = text::decodeRune(s);
  if (rune.rune == text::kReplacementChar && !s.starts_with("\xEF\xBF\xBD")) {
    rune.rune = kRawByteBase + static_cast<unsigned char>(s.front());
  }
  return rune;
}

Error badFont(std::string_view name, std::size_t line, std::string_view what) {
  std::string message = "font " + text::quote(name);
  if (line > 0) message += " line " + std::to_string(line);
  message += ": ";
  message += what;
  return Error{ErrorKind::kBadFont, std::move(message)};
}

Error overlongLine(std::string_view name, std::size_t line) {
  return badFont(name, line,
                 "a line is longer than the " + std::to_string(kMaxFigFontLineBytes) +
                     " bytes a font line may have");
}

// Yields the text's lines without their line feed, counting them from 1.
class Lines {
 public:
  explicit Lines(std::string_view text) noexcept : rest_(text) {}

  bool atEnd() const noexcept { return done_; }
  std::size_t number() const noexcept { return number_; }
  std::string_view rest() const noexcept { return rest_; }

  // The next line, or nullopt at the end of the text.
  std::optional<std::string_view> next() noexcept {
    if (done_) return std::nullopt;
    if (rest_.empty()) {
      done_ = true;
      return std::nullopt;
    }
    const std::size_t feed = rest_.find('\n');
    std::string_view line = rest_.substr(0, feed);
    rest_.remove_prefix(feed == std::string_view::npos ? rest_.size() : feed + 1);
    ++number_;
    return line;
  }

 private:
  std::string_view rest_;
  std::size_t number_ = 0;
  bool done_ = false;
};

// A run of ASCII white space, then an integer as C's strtol reads it with base 0
// (decimal, octal after a leading 0, hexadecimal after 0x or 0X, an optional sign),
// or with base 10 when `anyBase` is false. Saturates at the int64 range.
std::optional<std::int64_t> readInteger(std::string_view& s, bool anyBase) noexcept {
  std::size_t i = 0;
  while (i < s.size() && isCSpace(static_cast<unsigned char>(s[i]))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  unsigned base = 10;
  if (anyBase && i < s.size() && s[i] == '0') {
    base = 8;
    if (i + 2 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X') &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      base = 16;
      i += 2;
    }
  }
  const auto digit = [base](char c) -> int {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    return d >= 0 && static_cast<unsigned>(d) < base ? d : -1;
  };
  if (i >= s.size() || digit(s[i]) < 0) return std::nullopt;
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;
  std::uint64_t magnitude = 0;
  for (; i < s.size() && digit(s[i]) >= 0; ++i) {
    magnitude = magnitude * base + static_cast<unsigned>(digit(s[i]));
    if (magnitude > kLimit) magnitude = kLimit;
  }
  s.remove_prefix(i);
  if (negative) return magnitude == kLimit ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
  return magnitude >= kLimit ? INT64_MAX : static_cast<std::int64_t>(magnitude);
}

int clampToInt(std::int64_t v) noexcept {
  return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

Result<FontHeader> readHeader(std::string_view name, std::optional<std::string_view> line) {
  if (!line || line->size() < 6 || (!line->starts_with("flf2") && !line->starts_with("tlf2"))) {
    return badFont(name, 1, "no header line (\"flf2a\" or \"tlf2a\" and the font's numbers)");
  }
  FontHeader header;
  header.format = line->starts_with("tlf2") ? FontFormat::kTlf2 : FontFormat::kFlf2;
  // The hardblank is the character right after the five-character signature.
  std::string_view rest = line->substr(5);
  const text::DecodedRune rune = decodeFontChar(rest);
  header.hardblank = rune.rune;
  rest.remove_prefix(rune.length);
  header.signature = std::string(line->substr(0, line->size() - rest.size()));
  std::int64_t numbers[8] = {};
  std::size_t count = 0;
  while (count < 8) {
    const std::optional<std::int64_t> n = readInteger(rest, false);
    if (!n) break;
    numbers[count++] = *n;
  }
  if (count < 5) {
    return badFont(name, 1,
                   "the header has " + std::to_string(count) +
                       " of the five numbers it needs (height, baseline, maximum length, old "
                       "layout, comment lines)");
  }
  if (numbers[0] < 1 || numbers[0] > kMaxFigFontHeight) {
    return badFont(name, 1,
                   "height " + std::to_string(numbers[0]) + " is outside 1 to " +
                       std::to_string(kMaxFigFontHeight));
  }
  header.height = static_cast<int>(numbers[0]);
  header.baseline = clampToInt(numbers[1]);
  header.maxLength = clampToInt(numbers[2]);
  header.oldLayout = clampToInt(numbers[3]);
  header.commentLines = clampToInt(numbers[4]);
  if (count > 5) header.printDirection = clampToInt(numbers[5]);
  if (count > 6) header.fullLayout = clampToInt(numbers[6]);
  if (count > 7) header.codetagCount = clampToInt(numbers[7]);
  return header;
}

// Whether `text` is plain ASCII without a NUL byte, what nearly every font is:
// such text needs no decoding. The scan has no early exit, so it runs many bytes
// per instruction.
bool isPlainAscii(std::string_view text) noexcept {
  unsigned char bits = 0;
  unsigned char lowest = 0xFF;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    bits = static_cast<unsigned char>(bits | byte);
    lowest = std::min(lowest, byte);
  }
  return bits < 0x80 && lowest != 0;
}

// The font's cells as bytes, when they are all ASCII.
void keepAsciiCells(Storage& font) {
  char32_t bits = 0;
  for (const char32_t c : font.cells) bits |= c;
  if (bits >= 0x80) return;
  font.asciiCells.resize(font.cells.size() + FigFont::kAsciiCellsPadding);
  std::transform(font.cells.begin(), font.cells.end(), font.asciiCells.begin(),
                 [](char32_t c) { return static_cast<char8_t>(c); });
}

// Builds the glyph list. When the glyphs' text is plain ASCII, the font's cells
// are that text widened in one pass and a row is a span of it; otherwise every
// row is decoded into the cells, whose capacity is reserved for the whole text.
class GlyphCollector {
 public:
  // `plainText`: the text the cells were widened from, or empty to decode each row.
  GlyphCollector(FigFont& font, std::string_view name, std::string_view plainText)
      : font_(detail::FigFontAccess::storage(font)),
        name_(name),
        height_(static_cast<std::size_t>(font.header.height)),
        plainText_(plainText) {}

  // Reads one glyph of `height` rows for `code`. False at the end of the text,
  // where a glyph cut short is left out.
  Result<bool> read(Lines& lines, std::int64_t code) {
    const std::size_t cellsBefore = font_.cells.size();
    const std::size_t rowsBefore = font_.rowSpans.size();
    for (std::size_t r = 0; r < height_; ++r) {
      const std::optional<std::string_view> line = lines.next();
      if (!line) {
        font_.cells.resize(cellsBefore);
        font_.rowSpans.resize(rowsBefore);
        return false;
      }
      if (line->size() > kMaxFigFontLineBytes) return overlongLine(name_, lines.number());
      if (!plainText_.empty()) {
        addPlainRow(*line);
      } else {
        appendRow(*line);
      }
    }
    const FigFont::RowSpan first = font_.rowSpans[rowsBefore];
    font_.glyphs.push_back(Glyph{code, static_cast<std::uint32_t>(rowsBefore), first.length});
    return true;
  }

 private:
  // The span of a row whose characters are cells[start, start + length), with its
  // blank ends counted; `at(i)` reads character i of the row.
  template <typename At>
  void addSpan(std::size_t start, std::size_t length, At at) {
    std::size_t leading = 0;
    while (leading < length && at(leading) == U' ') ++leading;
    // A blank row is all blanks from either end.
    std::size_t trailing = leading == length ? 0 : length;
    while (trailing > leading && at(trailing - 1) == U' ') --trailing;
    font_.rowSpans.push_back(FigFont::RowSpan{
        static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(length),
        static_cast<std::uint32_t>(leading), static_cast<std::uint32_t>(length - trailing)});
  }

  // A row of plain text, already in the cells where the text has it: only its
  // end, less the endmark, is found (on the bytes).
  void addPlainRow(std::string_view line) {
    std::size_t end = line.size();
    while (end > 0 && isCSpace(static_cast<unsigned char>(line[end - 1]))) --end;
    if (end > 0) {
      const char endmark = line[end - 1];
      while (end > 0 && line[end - 1] == endmark) --end;
    }
    const auto start = static_cast<std::size_t>(line.data() - plainText_.data());
    addSpan(start, end, [line](std::size_t i) { return static_cast<char32_t>(line[i]); });
  }

  // A row's characters less its endmark: trailing white space goes first, then
  // the last character and every identical one right before it.
  void appendRow(std::string_view line) {
    const std::size_t start = font_.cells.size();
    // FIGlet keeps rows as C strings: a NUL byte ends the row.
    line = line.substr(0, line.find('\0'));
    // At most one character per byte.
    font_.cells.resize(start + line.size());
    char32_t* const out = font_.cells.data() + start;
    std::size_t count = 0;
    for (std::size_t i = 0; i < line.size();) {
      const unsigned char byte = static_cast<unsigned char>(line[i]);
      if (byte < 0x80) {
        out[count++] = byte;
        ++i;
        continue;
      }
      const text::DecodedRune rune = decodeFontChar(line.substr(i));
      out[count++] = rune.rune;
      i += rune.length;
    }
    std::size_t end = count;
    while (end > 0 && isCSpace(out[end - 1])) --end;
    if (end > 0) {
      const char32_t endmark = out[end - 1];
      while (end > 0 && out[end - 1] == endmark) --end;
    }
    font_.cells.resize(start + end);
    const char32_t* const cells = font_.cells.data() + start;
    addSpan(start, end, [cells](std::size_t i) { return cells[i]; });
  }

  Storage& font_;
  std::string_view name_;
  std::size_t height_;
  std::string_view plainText_;
};

// Orders the glyphs by code, keeping the last one read for each code, and indexes
// the codes below 256.
void indexGlyphs(Storage& font) {
  std::stable_sort(font.glyphs.begin(), font.glyphs.end(),
                   [](const Glyph& a, const Glyph& b) { return a.code < b.code; });
  std::vector<Glyph> unique;
  unique.reserve(font.glyphs.size());
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    if (i + 1 < font.glyphs.size() && font.glyphs[i + 1].code == font.glyphs[i].code) continue;
    unique.push_back(font.glyphs[i]);
  }
  font.glyphs = std::move(unique);
  font.latin1Index.assign(256, -1);
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    const std::int64_t code = font.glyphs[i].code;
    if (code >= 0 && code < 256) {
      font.latin1Index[static_cast<std::size_t>(code)] = static_cast<std::int32_t>(i);
    }
  }
}

Result<FigFont> readFigFontText(std::string_view name, std::string_view text,
                                const ReadLimits& limits) {
  // Row offsets are 32 bits, so no raised limit lets text reach 4 GiB.
  const std::size_t limit = std::min(limits.maxTextBytes, kMaxFigFontTextBytes);
  if (text.size() > limit) {
    return Error{ErrorKind::kTooLarge, "font " + text::quote(name) + ": its text has " +
                                           std::to_string(text.size()) +
                                           " bytes, over the limit of " + std::to_string(limit)};
  }
  Lines lines(text);
  const std::optional<std::string_view> first = lines.next();
  if (first && first->size() > kMaxFigFontLineBytes) {
    return overlongLine(name, 1);
  }
  Result<FontHeader> header = readHeader(name, first);
  if (!header) return std::move(header).error();

  FigFont font;
  font.name = std::string(name);
  font.header = std::move(header).value();
  Storage& storage = detail::FigFontAccess::storage(font);
  storage.height = static_cast<std::size_t>(font.header.height);
  for (int i = 0; i < font.header.commentLines; ++i) {
    std::optional<std::string_view> line = lines.next();
    if (!line) break;
    if (line->size() > kMaxFigFontLineBytes) return overlongLine(name, lines.number());
    if (line->ends_with('\r')) line->remove_suffix(1);
    font.comments.emplace_back(*line);
  }

  // Plain text is widened whole; otherwise rows take at most one character per
  // byte of what is left of the text, so the buffer never moves.
  const std::string_view glyphText = lines.rest();
  const bool plain = isPlainAscii(glyphText);
  if (plain) {
    storage.cells = std::u32string(glyphText.begin(), glyphText.end());
  } else {
    storage.cells.reserve(glyphText.size());
  }
  // The required glyphs at least (102 of them), each `height` rows.
  storage.rowSpans.reserve(static_cast<std::size_t>(font.header.height) * 102);
  GlyphCollector collector(font, name, plain ? glyphText : std::string_view());
  bool more = true;
  for (char32_t c = U' '; more && c <= U'~'; ++c) {
    Result<bool> read = collector.read(lines, c);
    if (!read) return std::move(read).error();
    more = *read;
  }
  for (const char32_t c : kRequiredBeyondAscii) {
    if (!more) break;
    Result<bool> read = collector.read(lines, c);
    if (!read) return std::move(read).error();
    more = *read;
  }
  while (more) {
    std::optional<std::string_view> tag = lines.next();
    if (!tag) break;
    if (tag->size() > kMaxFigFontLineBytes) return overlongLine(name, lines.number());
    const std::optional<std::int64_t> code = readInteger(*tag, true);
    if (!code || *code == kReservedCode) break;
    Result<bool> read = collector.read(lines, *code);
    if (!read) return std::move(read).error();
    more = *read;
  }
  indexGlyphs(storage);
  if (plain) {
    storage.asciiCells.reserve(glyphText.size() + FigFont::kAsciiCellsPadding);
    storage.asciiCells.assign(glyphText.begin(), glyphText.end());
    storage.asciiCells.append(FigFont::kAsciiCellsPadding, u8'\0');
  } else {
    // Text beyond ASCII, often only in code tag lines, may still draw in ASCII.
    keepAsciiCells(storage);
  }
  return font;
}

}  // namespace

const Glyph* FigFont::find(char32_t c) const noexcept {
  if (c < 256) {
    if (storage_.latin1Index.size() != 256) return nullptr;
    const std::int32_t i = storage_.latin1Index[c];
    return i < 0 ? nullptr : &storage_.glyphs[static_cast<std::size_t>(i)];
  }
  // Codes from 0x80000000 on are the negative 32-bit codes control files translate
  // to (kept as their two's complement), looked up as FIGlet looks them up.
  const std::int64_t code = c >= 0x80000000u
                                ? static_cast<std::int64_t>(static_cast<std::int32_t>(c))
                                : static_cast<std::int64_t>(c);
  const auto it =
      std::lower_bound(storage_.glyphs.begin(), storage_.glyphs.end(), code,
                       [](const Glyph& g, std::int64_t wanted) { return g.code < wanted; });
  return it != storage_.glyphs.end() && it->code == code ? &*it : nullptr;
}

std::vector<std::int64_t> FigFont::codes() const {
  std::vector<std::int64_t> result;
  result.reserve(storage_.glyphs.size());
  for (const Glyph& g : storage_.glyphs) result.push_back(g.code);
  return result;
}

Result<FigFont> readFigFont(std::string_view name, std::string_view text,
                            const ReadLimits& limits) {
  try {
    return readFigFontText(name, text, limits);
  } catch (const std::bad_alloc&) {
    return Error{ErrorKind::kOutOfMemory, "font " + text::quote(name) + ": out of memory"};
  }
}

LayoutModes defaultLayout(const FontHeader& header, Interpretation interpretation) {
  LayoutModes modes;
  const bool standardText = interpretation == Interpretation::kStandardText;
  if (header.fullLayout) {
    const int full = *header.fullLayout;
    modes.horizontal.rules = static_cast<unsigned>(full) & 63u;
    if (full & 128) {
      modes.horizontal.mode = AxisMode::kSmushing;
    } else if (full & 64) {
      modes.horizontal.mode = AxisMode::kFitting;
    }
    if (standardText) {
      modes.vertical.rules = (static_cast<unsigned>(full) >> 8) & 31u;
      if (full & 16384) {
        modes.vertical.mode = AxisMode::kSmushing;
      } else if (full & 8192) {
        modes.vertical.mode = AxisMode::kFitting;
      }
    }
    return modes;
  }
  const int old = header.oldLayout;
  if (old == 0) {
    modes.horizontal.mode = AxisMode::kFitting;
  } else if (old > 0) {
    modes.horizontal.mode = AxisMode::kSmushing;
    // FIGlet 2.2.5 keeps rules 1 to 5 only; the standard's text all six.
    modes.horizontal.rules = static_cast<unsigned>(old) & (standardText ? 63u : 31u);
  }
  return modes;
}

}  // namespace banner
