// FIGlet 2.2.5's measure of how far a glyph moves into a line, the rules both joins share.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace banner::join_rules {

// FIGlet keeps rows as C strings: a position past a row's end reads as its terminator.
inline constexpr char32_t kEnd = 0;

// Whether a glyph may move one column further into the line where, at the
// closest gap, nothing touches (the line's row is blank there, or the glyph's):
// left to right if the line is blank there; right to left if the glyph is.
template <bool kRightToLeft>
constexpr bool nothingTouchedMovesOn(std::uint32_t visibleEnd, char32_t glyphChar) noexcept {
  return kRightToLeft ? glyphChar == kEnd : visibleEnd == 0;
}

// How far a glyph `width` wide moves into the line: to the smallest gap, and a
// column further when every pair that touches there smushes (`further`), never
// past its width. Negative for a glyph that reaches before an empty line's start.
inline std::ptrdiff_t overlapOf(std::ptrdiff_t closest, bool further, std::size_t width) noexcept {
  return std::min(static_cast<std::ptrdiff_t>(width), closest + (further ? 1 : 0));
}

}  // namespace banner::join_rules
