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
// blank and blank rows are dropped. Returns whether a row was appended. ASCII is
// copied straight into the row's buffer; it is what nearly every font is drawn in.
bool writeRow(std::size_t pad, std::u32string_view row, const RowStyle& style,
              std::vector<std::string>& rows);

}  // namespace banner
