// Turns a laid-out row of characters into output text: hardblanks to blanks, UTF-8, raw bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace banner {

struct RowStyle {
  char32_t hardblank = U'$';
  bool keepTrailingSpaces = true;
  bool keepBlankRows = true;
};

// Appends `pad` blanks and `row` to `rows` as one row of text, unless the row is
// blank and blank rows are dropped. Returns whether a row was appended. A row of
// bytes is ASCII and copied as it is; a row of characters is encoded.
bool writeRow(std::size_t pad, std::u8string_view row, const RowStyle& style,
              std::vector<std::string>& rows);
bool writeRow(std::size_t pad, std::u32string_view row, const RowStyle& style,
              std::vector<std::string>& rows);

}  // namespace banner
