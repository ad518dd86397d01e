// Output rows as text: the hardblank becomes a blank only here, at the very end.
#include "row_writer.h"

#include <cstring>

#include "banner/figfont.h"
#include "row_finish.h"
#include "string_fill.h"
#include "utf8.h"

namespace banner {

namespace {

// Cuts the row's trailing blanks when they are not kept, and tells whether a row
// that is blank is dropped.
template <typename Cell>
bool trimRow(std::size_t& pad, std::basic_string_view<Cell>& row, const RowStyle& style) {
  if (style.keepTrailingSpaces && style.keepBlankRows) return true;
  const std::size_t end = lengthWithoutTrailingBlanks(row, style.hardblank);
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

// The byte an ASCII row's hardblanks are: no byte of such a row is a hardblank
// beyond ASCII, so then a blank, which turns into itself.
unsigned char hardblankByte(const RowStyle& style) noexcept {
  return static_cast<unsigned char>(style.hardblank < 0x80 ? style.hardblank : U' ');
}

}  // namespace

bool writeRow(std::size_t pad, std::u8string_view row, const RowStyle& style, RowSink sink) {
  if (!trimRow(pad, row, style)) return false;
  const unsigned char hardblank = hardblankByte(style);
  // Bytes read as char, which may alias the line's char8_t.
  const auto* const bytes = reinterpret_cast<const char*>(row.data());
  if (!sink.text && pad == 0) {
    // A string made of the bytes, turned where it is.
    std::string& out = sink.rows->emplace_back(bytes, row.size());
    copyTurningHardblanks(out.data(), out.data(), out.size(), hardblank);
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
  // The rows kept, trimmed, moved to the front; without trimming (FIGlet's way),
  // all of them as they are, with no call per row.
  std::size_t kept = 0;
  std::size_t total = 0;
  if (style.keepTrailingSpaces && style.keepBlankRows) {
    for (const PaddedRow& row : rows) total += row.pad + row.row.size() + 1;
    kept = rows.size();
  } else {
    for (PaddedRow row : rows) {
      if (!trimRow(row.pad, row.row, style)) continue;
      total += row.pad + row.row.size() + 1;
      rows[kept++] = row;
    }
  }
  // Each byte of the room written once: pads, rows and line feeds.
  const std::size_t start = text.size();
  fillString(text, start + total, [&](char* out, std::size_t size) {
    std::size_t at = start;
    for (const PaddedRow& row : rows.first(kept)) {
      if (row.pad != 0) std::memset(out + at, ' ', row.pad);
      at += row.pad;
      copyTurningHardblanks(out + at, reinterpret_cast<const char*>(row.row.data()), row.row.size(),
                            hardblank);
      at += row.row.size();
      out[at++] = '\n';
    }
    return size;
  });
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
