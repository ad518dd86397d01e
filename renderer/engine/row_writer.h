// Turns a laid-out row of characters into output text: hardblanks to blanks, UTF-8, raw bytes.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace banner {

struct RowStyle {
  char32_t hardblank = U'$';
  bool keepTrailingSpaces = true;
  bool keepBlankRows = true;
  bool fontBytesAsLatin1 = false;  // a raw byte of the font (kRawByteBase) as Latin-1 in UTF-8
};

// Where finished rows go: a string each, or one text with a line feed after each.
struct RowSink {
  std::vector<std::string>* rows = nullptr;
  std::string* text = nullptr;
};

// Appends `pad` blanks and `row` to `sink` as one row of text, unless the row is
// blank and blank rows are dropped. Returns whether a row was appended. A row of
// bytes is ASCII and copied as it is; a row of characters is encoded.
bool writeRow(std::size_t pad, std::u8string_view row, const RowStyle& style, RowSink sink);
bool writeRow(std::size_t pad, std::u32string_view row, const RowStyle& style, RowSink sink);

// A row of bytes to write, `pad` blanks before it.
struct PaddedRow {
  std::size_t pad;
  std::u8string_view row;
};
// writeRow for each of `rows` in turn, to one text, which grows once for them all.
// Returns how many rows it appended; `rows` is left with those rows, trimmed, first.
std::size_t writeRows(std::span<PaddedRow> rows, const RowStyle& style, std::string& text);

}  // namespace banner
