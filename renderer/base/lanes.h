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
// Lanes A, B, C and D of `v`, in that order.
template <int A, int B, int C, int D>
inline Int32x4 shuffled(Int32x4 v) noexcept {
#if __has_builtin(__builtin_shufflevector)
  return __builtin_shufflevector(v, v, A, B, C, D);
#else
  return __builtin_shuffle(v, Int32x4{A, B, C, D});
#endif
}
// The smallest lane of `v` in every lane.
inline Int32x4 smallestEverywhere(Int32x4 v) noexcept {
  v = min(v, shuffled<2, 3, 0, 1>(v));
  return min(v, shuffled<1, 0, 3, 2>(v));
}

// The smallest lane of `low` and `high` (taken as lanes 0 to 3 and 4 to 7), and
// the lanes that have it as bits. Exact while that lane is below 32767; otherwise
// the value is at least 32767 and the bits are of no use. With SSE2 the lanes are
// narrowed to 16 bits, which SSE2 can take the smallest of in one instruction.
struct Least {
  std::int32_t value;
  unsigned lanes;
};
inline Least leastOfEight(Int32x4 low, Int32x4 high) noexcept;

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

inline Least leastOfEight(Int32x4 low, Int32x4 high) noexcept {
#if defined(__SSE2__)
  const __m128i narrow = _mm_packs_epi32(std::bit_cast<__m128i>(low), std::bit_cast<__m128i>(high));
  __m128i least = _mm_min_epi16(narrow, _mm_shuffle_epi32(narrow, 0x4E));
  least = _mm_min_epi16(least, _mm_shuffle_epi32(least, 0xB1));
  least = _mm_min_epi16(least, _mm_shufflehi_epi16(_mm_shufflelo_epi16(least, 0xB1), 0xB1));
  const __m128i equal = _mm_cmpeq_epi16(narrow, least);
  return {static_cast<std::int16_t>(_mm_cvtsi128_si32(least)),
          static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(equal, equal))) & 0xFFu};
#else
  const Int32x4 least = smallestEverywhere(min(low, high));
  return {least[0], bits(low == least) | bits(high == least) << kLanes};
#endif
}

}  // namespace banner::lanes
