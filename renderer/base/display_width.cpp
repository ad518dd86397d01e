// Terminal columns of characters, looked up in the generated tables of zero-width and wide ranges.
#include "banner/display_width.h"

#include "unicode_ranges.h"
#include "utf8.h"

namespace banner {

int displayWidth(char32_t rune) noexcept {
  // Below U+0300 only U+00AD's neighbours could differ, and none does: every one is one column.
  if (rune < 0x300) return 1;
  if (text::inRanges(text::kZeroWidthRanges, rune)) return 0;
  if (text::inRanges(text::kWideRanges, rune)) return 2;
  return 1;
}

std::size_t displayWidth(std::string_view utf8) noexcept {
  std::size_t columns = 0;
  while (!utf8.empty()) {
    if (static_cast<unsigned char>(utf8.front()) < 0x80) {
      ++columns;
      utf8.remove_prefix(1);
      continue;
    }
    const text::DecodedRune decoded = text::decodeRune(utf8);
    columns += static_cast<std::size_t>(displayWidth(decoded.rune));
    utf8.remove_prefix(decoded.length);
  }
  return columns;
}

}  // namespace banner
