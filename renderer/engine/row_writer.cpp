// Output rows as text: the hardblank becomes a blank only here, at the very end.
#include "row_writer.h"

#include <cstdint>
#include <cstring>

#include "banner/figfont.h"
#include "utf8.h"

namespace banner {

namespace {

// Cuts the row's trailing blanks when they are not kept, and tells whether a row
// that is blank is dropped.
template <typename Cell>
bool trimRow(std::size_t& pad, std::basic_string_view<Cell>& row, const RowStyle& style) {
  if (style.keepTrailingSpaces && style.keepBlankRows) return true;
  const char32_t hardblank = style.hardblank;
  std::size_t end = row.size();
  while (end > 0 && (row[end - 1] == U' ' || static_cast<char32_t>(row[end - 1]) == hardblank)) {
    --end;
  }
  if (end == 0 && !style.keepBlankRows) return false;
  if (!style.keepTrailingSpaces) {
    row = row.substr(0, end);
    if (end == 0) pad = 0;
  }
  return true;
}

// The string a row is written to: a new one, or the end of the text. `start` is
// where the row begins in it.
std::string& rowTarget(RowSink sink, std::size_t& start) {
  if (sink.text) {
    start = sink.text->size();
    return *sink.text;
  }
  start = 0;
  return sink.rows->emplace_back();
}

// Ends a row written to the text.
void endRow(RowSink sink) {
  if (sink.text) sink.text->push_back('\n');
}

// Copies a row of `size` bytes, each hardblank a blank: 16 bytes at a time in
// GCC's and Clang's vectors (SSE2 on x86-64, NEON on ARM), the last 16 ending at
// the row's end, so that nothing is written past it; a row shorter than that, a
// byte at a time. `to` may be `from`: turning a blank again leaves it a blank.
void copyTurningHardblanks(char* to, const unsigned char* from, std::size_t size,
                           unsigned char hardblank) noexcept {
  using Chunk = std::int8_t __attribute__((vector_size(16)));
  constexpr std::size_t kChunk = sizeof(Chunk);
  if (size < kChunk) {
    for (std::size_t i = 0; i < size; ++i) {
      to[i] = static_cast<char>(from[i] == hardblank ? ' ' : from[i]);
    }
    return;
  }
  Chunk hard;
  std::memset(&hard, hardblank, sizeof hard);
  Chunk flip;  // hardblank ^ flip is a blank
  std::memset(&flip, hardblank ^ ' ', sizeof flip);
  const auto copyChunk = [&](std::size_t at) noexcept {
    Chunk c;
    std::memcpy(&c, from + at, kChunk);
    c ^= (c == hard) & flip;  // a comparison's lanes are all ones where it holds
    std::memcpy(to + at, &c, kChunk);
  };
  for (std::size_t at = 0; at + kChunk < size; at += kChunk) copyChunk(at);
  copyChunk(size - kChunk);
}

// The byte an ASCII row's hardblanks are: no byte of such a row is a hardblank
// beyond ASCII, so then a blank, which turns into itself.
unsigned char hardblankByte(const RowStyle& style) noexcept {
  return static_cast<unsigned char>(style.hardblank < 0x80 ? style.hardblank : U' ');
}

}  // namespace

bool writeRow(std::size_t pad, std::u8string_view row, const RowStyle& style, RowSink sink) {
  if (!trimRow(pad, row, style)) return false;
  const unsigned char hardblank = hardblankByte(style);
  // Bytes read as unsigned char, which may alias the line's char8_t and a string's char.
  const auto* const bytes = reinterpret_cast<const unsigned char*>(row.data());
  if (!sink.text && pad == 0) {
    // A string made of the bytes, turned where it is.
    std::string& out = sink.rows->emplace_back(reinterpret_cast<const char*>(bytes), row.size());
    copyTurningHardblanks(out.data(), reinterpret_cast<const unsigned char*>(out.data()),
                          out.size(), hardblank);
    return true;
  }
  std::string* out = sink.text;
  std::size_t start = 0;
  if (out) {
    // Room for the blanks, the row and its line feed at once.
    start = out->size();
    out->resize(start + pad + row.size() + 1, ' ');
    (*out)[start + pad + row.size()] = '\n';
  } else {
    out = &sink.rows->emplace_back(pad + row.size(), ' ');
  }
  copyTurningHardblanks(out->data() + start + pad, bytes, row.size(), hardblank);
  return true;
}

std::size_t writeRows(std::span<PaddedRow> rows, const RowStyle& style, std::string& text) {
  const unsigned char hardblank = hardblankByte(style);
  // The rows kept, trimmed, moved to the front.
  std::size_t kept = 0;
  std::size_t total = 0;
  for (PaddedRow row : rows) {
    if (!trimRow(row.pad, row.row, style)) continue;
    total += row.pad + row.row.size() + 1;
    rows[kept++] = row;
  }
  // Blanks throughout, so that the pads are written already.
  std::size_t at = text.size();
  text.append(total, ' ');
  char* const out = text.data();
  for (const PaddedRow& row : rows.first(kept)) {
    at += row.pad;
    copyTurningHardblanks(out + at, reinterpret_cast<const unsigned char*>(row.row.data()),
                          row.row.size(), hardblank);
    at += row.row.size();
    out[at++] = '\n';
  }
  return kept;
}

bool writeRow(std::size_t pad, std::u32string_view row, const RowStyle& style, RowSink sink) {
  if (!trimRow(pad, row, style)) return false;
  const char32_t hardblank = style.hardblank;
  // Whether the row is all ASCII, found without an early exit so that the scan and
  // the copy below run many characters per instruction.
  char32_t bits = 0;
  for (const char32_t c : row) bits |= c;
  std::size_t start = 0;
  std::string& out = rowTarget(sink, start);
  out.append(pad + row.size(), ' ');
  char* const bytes = out.data() + start + pad;
  if (bits < 0x80) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      const char32_t c = row[i];
      bytes[i] = c == hardblank ? ' ' : static_cast<char>(c);
    }
    endRow(sink);
    return true;
  }
  std::size_t i = 0;
  for (; i < row.size() && row[i] < 0x80; ++i) {
    bytes[i] = row[i] == hardblank ? ' ' : static_cast<char>(row[i]);
  }
  out.resize(start + pad + i);
  for (; i < row.size(); ++i) {
    const char32_t c = row[i] == hardblank ? U' ' : row[i];
    if (c >= kRawByteBase + 0x80 && c <= kRawByteBase + 0xFF) {
      if (style.fontBytesAsLatin1) {
        text::appendRune(out, c - kRawByteBase);
      } else {
        out.push_back(static_cast<char>(static_cast<unsigned char>(c - kRawByteBase)));
      }
    } else {
      text::appendRune(out, c);
    }
  }
  endRow(sink);
  return true;
}

}  // namespace banner
