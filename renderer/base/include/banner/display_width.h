// How many terminal columns a character or a UTF-8 text takes, from the Unicode data files.
#pragma once

#include <cstddef>
#include <string_view>

#include "banner/export.h"

namespace banner {

// Columns `rune` takes in a terminal: 0 for combining and enclosing marks, format characters (but
// U+00AD) and Hangul medial vowels and final consonants; 2 for East Asian Wide and Fullwidth
// characters and for characters shown as emoji by default; 1 for everything else, control
// characters and values past U+10FFFF included (they are drawn as something or nothing, but never
// as two columns).
BANNER_EXPORT int displayWidth(char32_t rune) noexcept;

// The columns a UTF-8 text takes: the sum of its characters' widths, a byte that starts no valid
// sequence counting as one column (it is shown as one replacement character or one Latin-1 byte).
BANNER_EXPORT std::size_t displayWidth(std::string_view utf8) noexcept;

}  // namespace banner
