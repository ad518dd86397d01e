// The engine's reader after a font's comments: which line is a row or a code tag, and what a row
// of plain text spans.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "banner/figfont.h"
#include "fields.h"
#include "figfont_access.h"

namespace banner::detail {

// The seven characters every font has after "~", in this order.
inline constexpr char32_t kRequiredBeyondAscii[] = {196, 214, 220, 228, 246, 252, 223};

// The codes of the glyphs every font has, in the order it has them: " " to "~",
// then the seven after it.
inline constexpr std::array<char32_t, 102> kRequiredCodes = [] {
  std::array<char32_t, 102> codes{};
  std::size_t i = 0;
  for (char32_t c = U' '; c <= U'~'; ++c) codes[i++] = c;
  for (const char32_t c : kRequiredBeyondAscii) codes[i++] = c;
  return codes;
}();

// The end of reading: FIGlet reserves this code, so a tag of -1 stops the glyphs.
inline constexpr std::int64_t kReservedCode = -1;

// The value of a hexadecimal digit, or 16 or more for a byte that is none.
constexpr unsigned hexDigitValue(char c) noexcept {
  const unsigned decimal = static_cast<unsigned char>(c) - unsigned{'0'};
  if (decimal <= 9) return decimal;
  // Setting bit 5 folds "A" to "F" onto "a" to "f" and moves no other byte there.
  const unsigned letter = (static_cast<unsigned char>(c) | 0x20u) - unsigned{'a'};
  return letter <= 5 ? letter + 10 : 16;
}

// The integer that starts `s` when it has the shape of nearly every code tag:
// 1 to 18 decimal digits that start with no 0, or, in IntegerBase::kC, "0x" or
// "0X" and 1 to 15 hexadecimal digits. Then it is what text::readInteger reads
// (no sign, and too few digits to saturate), at a fraction of the cost; nullopt
// for any other text, which that reader reads.
inline std::optional<text::LeadingInteger> readShortNumber(std::string_view s,
                                                           text::IntegerBase base) noexcept {
  // Each branch checks what it needs once: a font has hundreds of tags, and the checks
  // cost more than their few digits.
  const char* const text = s.data();
  const std::size_t size = s.size();
  std::uint64_t value = 0;
  if (size != 0 && text[0] != '0') {
    // 10^18 - 1 is below 2^63; one more digit goes to the general reader.
    const std::size_t stop = std::min<std::size_t>(size, 19);
    std::size_t at = 0;
    for (unsigned digit = 0; at < stop && (digit = hexDigitValue(text[at])) < 10; ++at) {
      value = value * 10 + digit;
    }
    if (at == 0 || at > 18) return std::nullopt;
    return text::LeadingInteger{static_cast<std::int64_t>(value), at};
  }
  // In kC, a 0 starts an octal number, or a hexadecimal one after "0x".
  if (base != text::IntegerBase::kC || size < 3 || (text[1] | 0x20) != 'x') return std::nullopt;
  // 16^15 - 1 is below 2^63; one more digit goes to the general reader.
  const std::size_t stop = std::min<std::size_t>(size, 2 + 16);
  std::size_t at = 2;
  for (unsigned digit = 0; at < stop && (digit = hexDigitValue(text[at])) < 16; ++at) {
    value = value * 16 + digit;
  }
  if (at == 2 || at > 2 + 15) return std::nullopt;
  return text::LeadingInteger{static_cast<std::int64_t>(value), at};
}

// A number as FIGlet reads the header's numbers and the code tags: after a run of
// ASCII white space, in `base`, saturated at the int64 range as strtol saturates.
// Consumes what it reads; nullopt when no number follows.
inline std::optional<std::int64_t> readNumber(std::string_view& s,
                                              text::IntegerBase base) noexcept {
  std::size_t blanks = 0;
  while (blanks < s.size() && text::isAsciiSpace(static_cast<unsigned char>(s[blanks]))) ++blanks;
  const std::string_view digits = s.substr(blanks);
  const std::optional<text::LeadingInteger> shortNumber = readShortNumber(digits, base);
  const text::LeadingInteger number = shortNumber ? *shortNumber : text::readInteger(digits, base);
  if (number.length == 0) return std::nullopt;
  s.remove_prefix(blanks + number.length);
  return number.value;
}

// The code a tag line gives the glyph after it; nullopt when it ends the glyphs: no number, or -1.
inline std::optional<std::int64_t> tagCode(std::string_view line) noexcept {
  const std::optional<std::int64_t> code = readNumber(line, text::IntegerBase::kC);
  if (!code || *code == kReservedCode) return std::nullopt;
  return code;
}

// The span of a row whose characters are cells[start, start + length), with its
// blank ends counted; `at(i)` reads character i of the row.
template <typename At>
FigFont::RowSpan spanOf(std::size_t start, std::size_t length, At at) noexcept {
  std::size_t leading = 0;
  while (leading < length && at(leading) == U' ') ++leading;
  // A blank row is all blanks from either end.
  std::size_t trailing = leading == length ? 0 : length;
  while (trailing > leading && at(trailing - 1) == U' ') --trailing;
  return {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(length),
          static_cast<std::uint32_t>(leading), static_cast<std::uint32_t>(length - trailing)};
}

// How long a row is without its endmark: trailing white space goes first, then
// the last character and every identical one right before it.
template <typename Cell>
std::size_t lengthBeforeEndmark(const Cell* row, std::size_t length) noexcept {
  std::size_t end = length;
  while (end > 0 && text::isAsciiSpace(static_cast<char32_t>(row[end - 1]))) --end;
  if (end > 0) {
    const Cell endmark = row[end - 1];
    while (end > 0 && row[end - 1] == endmark) --end;
  }
  return end;
}

// A row of plain ASCII text at `offset` in the text the cells were widened from:
// only its end, less the endmark, is found, on the bytes.
inline FigFont::RowSpan plainRowSpan(std::string_view line, std::size_t offset) noexcept {
  const char* const bytes = line.data();
  const std::size_t length = lengthBeforeEndmark(bytes, line.size());
  return spanOf(offset, length, [bytes](std::size_t i) { return static_cast<char32_t>(bytes[i]); });
}

// Takes the lines after the comments: the required glyphs' rows, then a code tag
// line before each further glyph, until a tag that is no number or -1. Rows are
// spans of the font's cells, found by the caller and written in room made for a
// row on every line; a glyph is kept when its last row comes.
class GlyphReader {
 public:
  // Glyphs of `height` rows into `font`; `lineBound`: at most how many lines are left.
  GlyphReader(detail::FigFontAccess::Tables& font, std::size_t height, std::size_t lineBound)
      : font_(font), height_(height), tagAt_(kRequiredCodes.size() * height) {
    // Every line is a row or a tag, and a glyph takes one line at least. The rows'
    // room is not zero-filled (DefaultInitAllocator); finish() cuts it to the rows kept.
    font_.rowSpans.resize(lineBound);
    rows_ = font_.rowSpans.data();
    font_.glyphs.reserve(std::min(lineBound / height_ + 1, lineBound));
  }

  std::size_t height() const noexcept { return height_; }

  // Whether the next line is a code tag.
  bool wantsTag() const noexcept { return rowCount_ == tagAt_; }

  // A code tag line: whether a glyph follows it.
  bool takeTag(std::string_view line) {
    const std::optional<std::int64_t> code = tagCode(line);
    if (!code) return false;
    code_ = *code;
    tagAt_ = rowCount_ + height_;
    return true;
  }

  // The next row of the glyph being read.
  void takeRow(const FigFont::RowSpan& span) {
    rows_[rowCount_++] = span;
    if (rowCount_ - keptRows_ == height_) keepGlyph();
  }

  // For a caller that writes the rows and reads the code tags itself (readPlainRowsFast): where it
  // writes them, then tookRows() with how many it wrote.
  struct Room {
    FigFont::RowSpan* rows;  // the required glyphs' rows first, then each tagged glyph's
    FigFont::RowSpan* rowsEnd;
    std::size_t requiredRows;  // rows before the first tag line
    Glyph* tagged;             // a glyph for each tag line that starts one: its code
    Glyph* taggedEnd;
  };
  Room room() {
    // Tag t comes after the required glyphs' rows and t - 1 glyphs of a tag line and the rows each:
    // so many lines at least of those the text has.
    const std::size_t requiredRows = kRequiredCodes.size() * height_;
    const std::size_t lines = font_.rowSpans.size();
    const std::size_t tags =
        lines > requiredRows ? (lines - requiredRows - 1) / (height_ + 1) + 1 : 0;
    font_.glyphs.resize(kRequiredCodes.size() + tags);
    for (std::size_t i = 0; i < kRequiredCodes.size(); ++i)
      font_.glyphs[i].code = kRequiredCodes[i];
    Glyph* const tagged = font_.glyphs.data() + kRequiredCodes.size();
    return {rows_, rows_ + lines, requiredRows, tagged, tagged + tags};
  }
  // `rowCount` rows written from Room::rows, and `tags` tagged glyphs from Room::tagged.
  void tookRows(std::size_t rowCount, std::size_t tags) {
    rowCount_ = rowCount;
    // A tagged glyph cut short by the end of the text has fewer rows.
    const std::size_t glyphs = std::min(rowCount / height_, kRequiredCodes.size() + tags);
    font_.glyphs.resize(glyphs);
    // Every glyph has its rows right after the glyph before.
    Glyph* const glyph = font_.glyphs.data();
    for (std::size_t i = 0; i < glyphs; ++i) {
      glyph[i].firstRow = static_cast<std::uint32_t>(i * height_);
      glyph[i].width = rows_[i * height_].length;
    }
    keptRows_ = glyphs * height_;
  }

  // Keeps what was read: a glyph cut short by the end of the text is left out,
  // with its rows and, where rows were decoded, their cells.
  void finish(bool decoded) {
    // Decoded rows take their cells in order: a cut glyph's start where its first row's do.
    if (decoded && rowCount_ > keptRows_) font_.cells.resize(rows_[keptRows_].offset);
    font_.rowSpans.resize(keptRows_);
  }

 private:
  // The glyph of the `height` rows after those kept; its width is its first row's length.
  void keepGlyph() {
    // The required glyphs come first, each with its code, then one after each tag.
    const std::int64_t code =
        required_ < kRequiredCodes.size() ? kRequiredCodes[required_++] : code_;
    font_.glyphs.push_back(
        Glyph{code, static_cast<std::uint32_t>(keptRows_), rows_[keptRows_].length});
    keptRows_ += height_;
  }

  detail::FigFontAccess::Tables& font_;
  FigFont::RowSpan* rows_ = nullptr;
  std::size_t height_;
  std::size_t rowCount_ = 0;  // rows written
  std::size_t keptRows_ = 0;  // rows of the glyphs kept
  std::size_t tagAt_;         // rowCount_ when a code tag line comes next
  std::size_t required_ = 0;  // required glyphs kept
  std::int64_t code_ = 0;     // the tag of the glyph after the required ones
};

}  // namespace banner::detail
