// Output rows as text: the hardblank becomes a blank only here, at the very end.
#include "row_writer.h"

#include "banner/figfont.h"
#include "utf8.h"

namespace banner {

bool writeRow(std::size_t pad, std::u32string_view row, const RowStyle& style,
              std::vector<std::string>& rows) {
  const char32_t hardblank = style.hardblank;
  if (!style.keepTrailingSpaces || !style.keepBlankRows) {
    std::size_t end = row.size();
    while (end > 0 && (row[end - 1] == U' ' || row[end - 1] == hardblank)) --end;
    if (end == 0 && !style.keepBlankRows) return false;
    if (!style.keepTrailingSpaces) {
      row = row.substr(0, end);
      if (end == 0) pad = 0;
    }
  }
  std::string& out = rows.emplace_back();
  out.resize(pad + row.size());
  char* const bytes = out.data();
  for (std::size_t i = 0; i < pad; ++i) bytes[i] = ' ';
  std::size_t i = 0;
  for (; i < row.size(); ++i) {
    const char32_t c = row[i];
    if (c >= 0x80) break;
    bytes[pad + i] = c == hardblank ? ' ' : static_cast<char>(c);
  }
  if (i == row.size()) return true;
  out.resize(pad + i);
  for (; i < row.size(); ++i) {
    const char32_t c = row[i] == hardblank ? U' ' : row[i];
    if (c >= kRawByteBase + 0x80 && c <= kRawByteBase + 0xFF) {
      out.push_back(static_cast<char>(static_cast<unsigned char>(c - kRawByteBase)));
    } else {
      text::appendRune(out, c);
    }
  }
  return true;
}

}  // namespace banner
