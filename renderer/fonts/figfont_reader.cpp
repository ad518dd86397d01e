// The engine's reading of flf2a and tlf2a text: header, comments, glyphs, and the glyph index.
#include "figfont_reader.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "banner/display_width.h"
#include "banner/quoting.h"
#include "fast_rows.h"
#include "fields.h"
#include "figfont_access.h"
#include "glyph_reader.h"
#include "line_reader.h"
#include "string_fill.h"
#include "utf8.h"

namespace banner::detail {

namespace {

using Storage = detail::FigFontAccess::Storage;
using Tables = detail::FigFontAccess::Tables;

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

// The text's lines, ended as FIGlet 2.2.5 ends them, counted from 1 for messages.
class Lines {
 public:
  explicit Lines(std::string_view text) noexcept
      : reader_(text, LineEnds::kFeedOrReturn, kMaxFigFontLineBytes) {}

  std::size_t number() const noexcept { return number_; }
  std::string_view rest() const noexcept { return reader_.rest(); }
  // Whether the text ended at a line longer than kMaxFigFontLineBytes: the next
  // line's number is where.
  bool stoppedAtLongLine() const noexcept { return reader_.stoppedAtLongLine(); }

  // Whether a carriage return ends lines (the text has one): otherwise every line
  // ends at a line feed.
  bool returnsEndLines() const noexcept { return reader_.returnsEndLines(); }
  std::size_t remainingLinesBound() const noexcept { return reader_.remainingLinesBound(); }

  // Calls `visit` with each further line until it returns false.
  template <typename Visit>
  void forEach(Visit visit) {
    reader_.forEach([&](std::string_view line) {
      ++number_;
      return visit(line);
    });
  }

  // The next line, or nullopt at the end of the text or at a line too long.
  std::optional<std::string_view> next() noexcept {
    std::optional<std::string_view> line = reader_.next();
    if (line) ++number_;
    return line;
  }

 private:
  LineReader reader_;
  std::size_t number_ = 0;
};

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
    const std::optional<std::int64_t> n = readNumber(rest, text::IntegerBase::kDecimal);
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

// Whether every cell takes one column. A font draws with few distinct characters (the
// blocks and box lines of "ANSI Shadow": thousands of cells, a dozen characters), so each is
// looked up once, remembered in a small table by its low bits.
bool allSingleColumn(std::u32string_view cells) {
  std::array<char32_t, 64> measured{};  // U+0000 in every slot: one column, as it is
  for (const char32_t c : cells) {
    char32_t& slot = measured[c & 63];
    if (slot == c) continue;
    if (displayWidth(c) != 1) return false;
    slot = c;
  }
  return true;
}

// The font's cells as bytes, when they are all ASCII; else whether each takes one
// column, decided here once so that layout measures only fonts that need it.
void keepAsciiCells(Storage& storage, Tables& font) {
  char32_t bits = 0;
  for (const char32_t c : font.cells) bits |= c;
  if (bits >= 0x80) {
    storage.singleColumnCells = allSingleColumn(font.cells);
    return;
  }
  font.asciiCells.resize(font.cells.size() + FigFont::kAsciiCellsPadding);
  std::transform(font.cells.begin(), font.cells.end(), font.asciiCells.begin(),
                 [](char32_t c) { return static_cast<char8_t>(c); });
  font.cells = std::u32string();  // FigFont::cells() widens the bytes when asked
}

// A row decoded into the font's cells, less its endmark.
FigFont::RowSpan decodedRow(std::u32string& cells, std::string_view line) {
  const std::size_t start = cells.size();
  // FIGlet keeps rows as C strings: a NUL byte ends the row.
  line = line.substr(0, line.find('\0'));
  // At most one character per byte.
  cells.resize(start + line.size());
  char32_t* const out = cells.data() + start;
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
  const std::size_t length = lengthBeforeEndmark(out, count);
  cells.resize(start + length);
  return spanOf(start, length, [out](std::size_t i) { return out[i]; });
}

// What adoptPlainText found.
struct AdoptedText {
  bool plain = false;
  std::optional<std::size_t> lineFeeds;  // in the glyph text, when counted on the way
};

// The font's byte cells for glyph text that is plain ASCII: the text itself, with
// the padding after it. Not plain (and left empty) when the text is not.
AdoptedText adoptPlainText(Tables& font, std::string_view glyphText, RowScan scan) {
  const std::size_t size = glyphText.size();
  if (scan == RowScan::kFast && hasFastRows()) {
    PlainCopy copy;
    fillString(font.asciiCells, size + FigFont::kAsciiCellsPadding,
               [&](char8_t* bytes, std::size_t) {
                 copy = copyPlainTextFast(glyphText, bytes);
                 std::fill_n(bytes + size, FigFont::kAsciiCellsPadding, u8'\0');
                 return size + FigFont::kAsciiCellsPadding;
               });
    if (!copy.plain) font.asciiCells.clear();
    return {copy.plain, copy.lineFeeds};
  }
  if (!isPlainAscii(glyphText)) return {};
  font.asciiCells.reserve(size + FigFont::kAsciiCellsPadding);
  font.asciiCells.assign(glyphText.begin(), glyphText.end());
  font.asciiCells.append(FigFont::kAsciiCellsPadding, u8'\0');
  return {true, std::nullopt};
}

// Sorts `glyphs` by code, keeping the last one read of each code.
void sortKeepingLast(std::vector<Glyph>& glyphs) {
  const auto byCode = [](const Glyph& a, const Glyph& b) { return a.code < b.code; };
  if (glyphs.size() <= 16) {
    // A few negative tags, as some fonts end with: sorted in place, with no buffer to allocate.
    for (std::size_t i = 1; i < glyphs.size(); ++i) {
      const Glyph glyph = glyphs[i];
      std::size_t at = i;
      for (; at > 0 && byCode(glyph, glyphs[at - 1]); --at) glyphs[at] = glyphs[at - 1];
      glyphs[at] = glyph;
    }
  } else {
    std::stable_sort(glyphs.begin(), glyphs.end(), byCode);
  }
  // The last of each run of one code is the one read last.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    if (i + 1 < glyphs.size() && glyphs[i + 1].code == glyphs[i].code) continue;
    glyphs[kept++] = glyphs[i];
  }
  glyphs.resize(kept);
}

// Orders the glyphs by code, keeping the last one read for each code, and indexes
// the codes below 256. Those are placed through the index; the others (negative tags, and those
// of 256 and more) are sorted only when they came out of order.
void indexGlyphs(Tables& font) {
  const std::vector<Glyph>& read = font.glyphs;
  const Glyph* const glyphs = read.data();
  const std::size_t count = read.size();
  std::array<std::int32_t, 256> lastRead;
  lastRead.fill(-1);
  // Whether the codes above 255 came strictly increasing.
  bool aboveInOrder = true;
  std::int64_t lastAbove = 255;
  std::size_t aboveCount = 0;
  std::size_t negativeCount = 0;
  std::size_t afterLastBelow = 0;  // the index after the last glyph below 256
  for (std::size_t i = 0; i < count; ++i) {
    const std::int64_t code = glyphs[i].code;
    // One unsigned comparison for 0 to 255.
    if (static_cast<std::uint64_t>(code) < 256) {
      lastRead[static_cast<std::size_t>(code)] = static_cast<std::int32_t>(i);
      afterLastBelow = i + 1;
      continue;
    }
    if (code < 0) {
      ++negativeCount;
      afterLastBelow = i + 1;
      continue;
    }
    aboveInOrder &= code > lastAbove;  // no branch of its own
    lastAbove = code;
    ++aboveCount;
  }
  // At most every glyph read, each once: written through a pointer, which keeps the loops short.
  std::vector<Glyph> ordered(count);
  Glyph* out = ordered.data();
  if (negativeCount != 0) {
    std::vector<Glyph> negative;
    negative.reserve(negativeCount);
    for (const Glyph& glyph : read) {
      if (glyph.code < 0) negative.push_back(glyph);
    }
    sortKeepingLast(negative);
    out = std::copy(negative.begin(), negative.end(), out);
  }
  font.latin1Index.assign(256, -1);
  std::int32_t* const index = font.latin1Index.data();
  for (std::size_t code = 0; code < 256; ++code) {
    const std::int32_t at = lastRead[code];
    if (at < 0) continue;
    index[code] = static_cast<std::int32_t>(out - ordered.data());
    *out++ = glyphs[static_cast<std::size_t>(at)];
  }
  if (!aboveInOrder) {
    std::vector<Glyph> above;
    above.reserve(aboveCount);
    for (const Glyph& glyph : read) {
      if (glyph.code >= 256) above.push_back(glyph);
    }
    sortKeepingLast(above);
    out = std::copy(above.begin(), above.end(), out);
  } else if (aboveCount == count - afterLastBelow) {
    // The usual font: the tags above 255 come last, in order, and are copied at once.
    for (std::size_t i = afterLastBelow; i < count; ++i) *out++ = glyphs[i];
  } else {
    for (const Glyph& glyph : read) {
      if (glyph.code >= 256) *out++ = glyph;
    }
  }
  ordered.resize(static_cast<std::size_t>(out - ordered.data()));
  font.glyphs = std::move(ordered);
}

// Whether `text` is plain, as adoptPlainText finds it, without a copy.
AdoptedText plainTextOf(std::string_view text, RowScan scan) noexcept {
  if (scan == RowScan::kFast && hasFastRows()) {
    const PlainCopy found = scanPlainTextFast(text);
    return {found.plain, found.lineFeeds};
  }
  return {isPlainAscii(text), std::nullopt};
}

// Reads the glyph lines after the comments into `tables`, which `storage` (of `height`) will show;
// an error only for a line that is too long. With `kept`, `text` is the font's own cells, plain
// ASCII, as scanned.
Result<bool> readGlyphs(Storage& storage, Tables& tables, std::string_view name,
                        std::string_view text, Lines& lines, RowScan scan,
                        const std::optional<AdoptedText>& kept) {
  const std::size_t height = storage.height;
  const std::string_view glyphText = lines.rest();
  const AdoptedText adopted = kept ? *kept : adoptPlainText(tables, glyphText, scan);
  const bool plain = adopted.plain;
  // Rows count their offsets from where the cells begin: the glyph text, unless all of it is kept.
  const auto glyphsAt = static_cast<std::size_t>(glyphText.data() - text.data());
  const std::size_t cellsAt = kept ? 0 : glyphsAt;
  if (!plain) {
    // Rows take at most one character per byte, so the buffer never moves.
    tables.cells.reserve(glyphText.size());
  }
  // Lines end at line feeds alone unless a carriage return ends some.
  const std::size_t lineBound = adopted.lineFeeds && !lines.returnsEndLines()
                                    ? *adopted.lineFeeds + 1
                                    : lines.remainingLinesBound();
  GlyphReader glyphs(tables, height, lineBound);
  if (plain && scan == RowScan::kFast && hasFastRows() && !lines.returnsEndLines()) {
    const std::size_t overlong = readPlainRowsFast(glyphs, text, glyphsAt, cellsAt, lines.number());
    if (overlong != 0) return overlongLine(name, overlong);
  } else {
    lines.forEach([&](std::string_view line) {
      if (glyphs.wantsTag()) return glyphs.takeTag(line);
      glyphs.takeRow(
          plain ? plainRowSpan(line, static_cast<std::size_t>(line.data() - text.data()) - cellsAt)
                : decodedRow(tables.cells, line));
      return true;
    });
    if (lines.stoppedAtLongLine()) return overlongLine(name, lines.number() + 1);
  }
  glyphs.finish(!plain);
  if (!plain) {
    // Text beyond ASCII, often only in code tag lines, may still draw in ASCII.
    keepAsciiCells(storage, tables);
  }
  return true;
}

// A font's text over kMaxFigFontTextBytes or the limit, refused; nullopt for one within them.
std::optional<Error> sizeRefusal(std::string_view name, std::size_t size,
                                 const ReadLimits& limits) {
  // Row offsets are 32 bits, so no raised limit lets text reach 4 GiB.
  const std::size_t limit = std::min(limits.maxTextBytes, kMaxFigFontTextBytes);
  if (size <= limit) return std::nullopt;
  return Error{ErrorKind::kTooLarge, "font " + text::quote(name) + ": its text has " +
                                         std::to_string(size) + " bytes, over the limit of " +
                                         std::to_string(limit)};
}

// Reads `text` into `font`, from its header on, its tables into `tables`, which it owns.
Result<bool> readText(FigFont& font, Tables& tables, std::string_view name, std::string_view text,
                      RowScan scan, const std::optional<AdoptedText>& kept) {
  Lines lines(text);
  const std::optional<std::string_view> first = lines.next();
  if (lines.stoppedAtLongLine()) return overlongLine(name, 1);
  Result<FontHeader> header = readHeader(name, first);
  if (!header) return std::move(header).error();

  font.name = std::string(name);
  font.header = std::move(header).value();
  // Room for the comments of any usual font at once; a header's count alone, which may be any
  // number, makes no more.
  font.comments.reserve(static_cast<std::size_t>(std::clamp(font.header.commentLines, 0, 64)));
  for (int i = 0; i < font.header.commentLines; ++i) {
    const std::optional<std::string_view> line = lines.next();
    if (!line) {
      if (lines.stoppedAtLongLine()) return overlongLine(name, lines.number() + 1);
      break;
    }
    font.comments.emplace_back(*line);
  }
  Storage& storage = detail::FigFontAccess::storage(font);
  storage.height = static_cast<std::size_t>(font.header.height);
  Result<bool> glyphs = readGlyphs(storage, tables, name, text, lines, scan, kept);
  if (!glyphs) return std::move(glyphs).error();
  indexGlyphs(tables);
  storage.viewOwned();
  return true;
}

}  // namespace

Result<FigFont> readFigFontText(std::string_view name, std::string_view text,
                                const ReadLimits& limits, RowScan scan) {
  if (std::optional<Error> refusal = sizeRefusal(name, text.size(), limits)) return *refusal;
  FigFont font;
  Tables& tables = detail::FigFontAccess::freshTables(font);
  Result<bool> read = readText(font, tables, name, text, scan, std::nullopt);
  if (!read) return std::move(read).error();
  return font;
}

Result<FigFont> readFigFontText(std::string_view name, std::u8string&& text,
                                const ReadLimits& limits, RowScan scan) {
  const std::string_view chars(reinterpret_cast<const char*>(text.data()), text.size());
  if (std::optional<Error> refusal = sizeRefusal(name, chars.size(), limits)) return *refusal;
  // Kept only when every byte is plain, so that the cells stay ASCII whatever the comments hold.
  const AdoptedText kept = plainTextOf(chars, scan);
  if (!kept.plain) return readFigFontText(name, chars, limits, scan);
  FigFont font;
  Tables& tables = detail::FigFontAccess::freshTables(font);
  std::u8string& cells = tables.asciiCells;
  cells = std::move(text);
  cells.append(FigFont::kAsciiCellsPadding, u8'\0');
  const std::string_view bytes(reinterpret_cast<const char*>(cells.data()),
                               cells.size() - FigFont::kAsciiCellsPadding);
  Result<bool> read = readText(font, tables, name, bytes, scan, kept);
  if (!read) return std::move(read).error();
  return font;
}

}  // namespace banner::detail
