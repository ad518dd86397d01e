// Four 32-bit integers worked on at once: the line builder's arithmetic on a glyph's rows.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace banner::lanes {

// GCC's and Clang's vector types: SSE2 on x86-64, NEON on ARM, plain code elsewhere.
// A glyph of a typical font has 4 to 8 rows, so one or two of these hold them all.
using Int32x4 = std::int32_t __attribute__((vector_size(16)));
inline constexpr std::size_t kLanes = 4;

// Rounds a count of rows up to whole groups of lanes.
constexpr std::size_t padded(std::size_t rows) noexcept {
  return (rows + kLanes - 1) / kLanes * kLanes;
}

inline Int32x4 load(const std::int32_t* from) noexcept {
  Int32x4 v;
  std::memcpy(&v, from, sizeof v);
  return v;
}
inline void store(std::int32_t* to, Int32x4 v) noexcept { std::memcpy(to, &v, sizeof v); }
// The lanes' bits, read as unsigned: for counts, which are never negative.
inline void store(std::uint32_t* to, Int32x4 v) noexcept { std::memcpy(to, &v, sizeof v); }
inline Int32x4 splat(std::int32_t x) noexcept { return Int32x4{x, x, x, x}; }

// Lanes of `mask` are all ones or all zeros, as comparisons give them.
inline Int32x4 select(Int32x4 mask, Int32x4 ifSet, Int32x4 ifClear) noexcept {
  return (ifSet & mask) | (ifClear & ~mask);
}
inline Int32x4 min(Int32x4 a, Int32x4 b) noexcept { return select(a < b, a, b); }
inline Int32x4 max(Int32x4 a, Int32x4 b) noexcept { return select(a > b, a, b); }
inline std::int32_t smallest(Int32x4 v) noexcept {
  return std::min(std::min(v[0], v[1]), std::min(v[2], v[3]));
}

// Bit i set where lane i of a comparison's mask is.
inline unsigned bits(Int32x4 mask) noexcept {
#if defined(__SSE2__)
  return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(std::bit_cast<__m128i>(mask))));
#else
  unsigned result = 0;
  for (std::size_t i = 0; i < kLanes; ++i) {
    result |= static_cast<unsigned>(mask[i] & 1) << i;
  }
  return result;
#endif
}

}  // namespace banner::lanes
