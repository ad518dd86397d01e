// Output rows as text: the hardblank becomes a blank only here, at the very end.
#include "row_writer.h"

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

}  // namespace

bool writeRow(std::size_t pad, std::u8string_view row, const RowStyle& style, RowSink sink) {
  if (!trimRow(pad, row, style)) return false;
  // The bytes are copied as they are (char may read any object), then the
  // hardblanks turned into blanks in place.
  const auto* const bytes = reinterpret_cast<const char*>(row.data());
  std::string* out = sink.text;
  std::size_t start = 0;
  if (out) {
    start = out->size();
    if (pad > 0) out->append(pad, ' ');
    out->append(bytes, row.size()).push_back('\n');
  } else {
    out = pad == 0 ? &sink.rows->emplace_back(bytes, row.size())
                   : &sink.rows->emplace_back(pad, ' ').append(bytes, row.size());
  }
  if (style.hardblank < 0x80) {  // else no byte of an ASCII row is such a hardblank
    // Without an early exit, this runs many bytes per instruction.
    const char hardblank = static_cast<char>(style.hardblank);
    char* const text = out->data() + start + pad;
    for (std::size_t i = 0; i < row.size(); ++i) {
      const char c = text[i];
      text[i] = c == hardblank ? ' ' : c;
    }
  }
  return true;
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
      out.push_back(static_cast<char>(static_cast<unsigned char>(c - kRawByteBase)));
    } else {
      text::appendRune(out, c);
    }
  }
  endRow(sink);
  return true;
}

}  // namespace banner
