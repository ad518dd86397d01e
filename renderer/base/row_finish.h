// Finishing rows for output, shared by both layouts: hardblanks become blanks, trailing blanks go.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lanes.h"

namespace banner {

// Copies a row of `size` bytes, each hardblank a blank. `to` may be `from`: turning a blank
// again leaves it a blank.
inline void copyTurningHardblanks(char* to, const char* from, std::size_t size,
                                  unsigned char hardblank) noexcept {
  lanes::copyReplacing(to, from, size, hardblank, ' ');
}

// The length of `row` without its trailing blanks; a hardblank counts as one, as it
// becomes one. Rows of bytes or of characters.
template <typename Cell>
std::size_t lengthWithoutTrailingBlanks(std::basic_string_view<Cell> row,
                                        char32_t hardblank) noexcept {
  std::size_t end = row.size();
  while (end > 0 &&
         (row[end - 1] == Cell{' '} || static_cast<char32_t>(row[end - 1]) == hardblank)) {
    --end;
  }
  return end;
}

}  // namespace banner
