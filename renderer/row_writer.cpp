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

void blankHardblanks(char8_t* row, std::size_t size, char32_t hardblank) noexcept {
  if (hardblank >= 0x80) return;  // no byte of an ASCII row is such a hardblank
  const auto hard = static_cast<char8_t>(hardblank);
  // A whole number of chunks, so that the vectorised loop leaves no tail to be
  // done a byte at a time.
  const std::size_t chunked = (size + kBlankChunk - 1) / kBlankChunk * kBlankChunk;
  for (std::size_t i = 0; i < chunked; ++i) {
    const char8_t c = row[i];
    row[i] = c == hard ? u8' ' : c;
  }
}

bool writeRow(std::size_t pad, std::u8string_view row, const RowStyle& style, RowSink sink,
              bool blanked) {
  if (!trimRow(pad, row, style)) return false;
  if (blanked) {
    const auto* const bytes = reinterpret_cast<const char*>(row.data());
    if (sink.text) {
      if (pad > 0) sink.text->append(pad, ' ');
      sink.text->append(bytes, row.size()).push_back('\n');
    } else if (pad == 0) {
      sink.rows->emplace_back(bytes, row.size());
    } else {
      sink.rows->emplace_back(pad, ' ').append(bytes, row.size());
    }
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
  // Without an early exit, this copies many bytes per instruction, each
  // hardblank a blank (no byte of an ASCII row is a hardblank beyond ASCII).
  const char8_t hardblank = style.hardblank < 0x80 ? static_cast<char8_t>(style.hardblank) : u8' ';
  char* const text = out->data() + start + pad;
  for (std::size_t i = 0; i < row.size(); ++i) {
    const char8_t c = row[i];
    text[i] = static_cast<char>(c == hardblank ? u8' ' : c);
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
