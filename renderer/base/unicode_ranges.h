// The generated Unicode tables and the one search they are read with.
#pragma once

#include <algorithm>
#include <iterator>
#include <span>

#include "unicode_tables.h"

namespace banner::text {

// True when `rune` lies in one of `ranges` (sorted, disjoint).
inline bool inRanges(std::span<const CodeRange> ranges, char32_t rune) noexcept {
  const auto after =
      std::ranges::upper_bound(ranges, static_cast<std::uint32_t>(rune), {}, &CodeRange::first);
  return after != ranges.begin() && rune <= std::prev(after)->last;
}

}  // namespace banner::text
