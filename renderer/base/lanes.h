// Vector helpers: four 32-bit integers or sixteen bytes worked on at once, in one style for all.
//
// Everything is written with GCC's and Clang's vector types, which become SSE2 on x86-64,
// NEON on ARM and plain code elsewhere; SSE2's own instructions are named only where the
// vector types have nothing to say it with (gathering a comparison's lanes as bits, narrowing,
// summing bytes), each with a plain fallback beside it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace banner::lanes {

// ---- Four 32-bit integers: a glyph's rows, measured and placed several at a time.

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

// Copies `count` values of four bytes (a multiple of kLanes) a group of lanes at a time.
template <typename Lane>
inline void copyGroups(Lane* to, const Lane* from, std::size_t count) noexcept {
  static_assert(sizeof(Lane) * kLanes == sizeof(Int32x4));
  for (std::size_t i = 0; i < count; i += kLanes) {
    std::memcpy(to + i, from + i, sizeof(Int32x4));
  }
}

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

// The smallest lane of `low` and `high` (taken as lanes 0 to 3 and 4 to 7), and
// the lanes that have it as bits. Exact while that lane is below 32767; otherwise
// the value is at least 32767 and the bits are of no use. With SSE2 the lanes are
// narrowed to 16 bits, which SSE2 can take the smallest of in one instruction.
struct Least {
  std::int32_t value;
  unsigned lanes;
};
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

// ---- Eight 16-bit integers: columns of up to eight rows, where each fits in 16 bits.

using Int16x8 = std::int16_t __attribute__((vector_size(16)));

// Lanes 0 to 3 of `low` and of `high` as lanes 0 to 3 and 4 to 7, each held to
// 16 bits (a lane beyond them becomes INT16_MIN or INT16_MAX).
inline Int16x8 narrow(Int32x4 low, Int32x4 high) noexcept {
#if defined(__SSE2__)
  return std::bit_cast<Int16x8>(
      _mm_packs_epi32(std::bit_cast<__m128i>(low), std::bit_cast<__m128i>(high)));
#else
  Int16x8 v;
  for (std::size_t i = 0; i < 2 * kLanes; ++i) {
    const std::int32_t x = i < kLanes ? low[i] : high[i - kLanes];
    v[i] = static_cast<std::int16_t>(x < INT16_MIN ? INT16_MIN : x > INT16_MAX ? INT16_MAX : x);
  }
  return v;
#endif
}
inline Int16x8 splat16(std::int16_t x) noexcept { return Int16x8{x, x, x, x, x, x, x, x}; }
inline Int16x8 min(Int16x8 a, Int16x8 b) noexcept {
#if defined(__SSE2__)
  return std::bit_cast<Int16x8>(
      _mm_min_epi16(std::bit_cast<__m128i>(a), std::bit_cast<__m128i>(b)));
#else
  return (a & (a < b)) | (b & ~(a < b));
#endif
}

// ---- Sixteen bytes: text searched, counted and copied many characters per instruction.

using Int8x16 = std::int8_t __attribute__((vector_size(16)));
// Unsigned lanes, where counting may wrap past 127 without overflow.
using Uint8x16 = std::uint8_t __attribute__((vector_size(16)));
inline constexpr std::size_t kByteLanes = 16;

inline Int8x16 loadBytes(const void* from) noexcept {
  Int8x16 v;
  std::memcpy(&v, from, sizeof v);
  return v;
}
inline void storeBytes(void* to, Int8x16 v) noexcept { std::memcpy(to, &v, sizeof v); }
inline Int8x16 splatByte(unsigned char b) noexcept {
  Int8x16 v;
  std::memset(&v, b, sizeof v);
  return v;
}

// Bit i set where byte i of a comparison's mask is.
inline unsigned byteBits(Int8x16 mask) noexcept {
#if defined(__SSE2__)
  return static_cast<unsigned>(_mm_movemask_epi8(std::bit_cast<__m128i>(mask)));
#else
  unsigned result = 0;
  for (std::size_t i = 0; i < kByteLanes; ++i) {
    result |= static_cast<unsigned>(mask[i] & 1) << i;
  }
  return result;
#endif
}

// The sum of the bytes of `v`, each read as unsigned.
inline std::size_t sumBytes(Int8x16 v) noexcept {
#if defined(__SSE2__)
  const __m128i sums = _mm_sad_epu8(std::bit_cast<__m128i>(v), _mm_setzero_si128());
  return static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
         static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
#else
  std::size_t sum = 0;
  for (std::size_t i = 0; i < kByteLanes; ++i) sum += static_cast<unsigned char>(v[i]);
  return sum;
#endif
}

// The 64 bytes from `from`: a bit for each that is `b`, bit i for byte i.
inline std::uint64_t equalBits64(const char* from, char b) noexcept {
  const Int8x16 wanted = splatByte(static_cast<unsigned char>(b));
  std::uint64_t result = 0;
  for (std::size_t part = 0; part < 4; ++part) {
    const Int8x16 chunk = loadBytes(from + part * kByteLanes);
    result |= std::uint64_t{byteBits(chunk == wanted)} << (part * kByteLanes);
  }
  return result;
}

// How many of the `size` bytes from `from` are `b`: byte counters over 64 bytes a
// round, summed before any can pass 255.
inline std::size_t countEqual(const char* from, std::size_t size, char b) noexcept {
  constexpr std::size_t kRound = 4 * kByteLanes;
  const Int8x16 wanted = splatByte(static_cast<unsigned char>(b));
  std::size_t count = 0;
  std::size_t i = 0;
  while (size - i >= kRound) {
    Uint8x16 counts{};
    for (int round = 0; round < 255 / 4 && size - i >= kRound; ++round, i += kRound) {
      // A comparison's lanes are all ones (255 unsigned) where it holds, so taking them
      // away counts one, modulo 256; unsigned lanes wrap without overflow.
      for (std::size_t part = 0; part < kRound; part += kByteLanes) {
        counts -= std::bit_cast<Uint8x16>(loadBytes(from + i + part) == wanted);
      }
    }
    count += sumBytes(std::bit_cast<Int8x16>(counts));
  }
  for (; i < size; ++i) count += from[i] == b ? 1 : 0;
  return count;
}

// Copies `size` bytes from `from` to `to`, each `find` byte becoming `replacement`:
// 16 at a time, the last 16 ending at the end so that nothing is written past it; a
// copy shorter than that, a byte at a time. `to` may be `from`: a byte turned once
// is left as it is by a second turn.
inline void copyReplacing(char* to, const char* from, std::size_t size, unsigned char find,
                          unsigned char replacement) noexcept {
  if (size < kByteLanes) {
    for (std::size_t i = 0; i < size; ++i) {
      to[i] =
          static_cast<unsigned char>(from[i]) == find ? static_cast<char>(replacement) : from[i];
    }
    return;
  }
  const Int8x16 wanted = splatByte(find);
  const Int8x16 flip = splatByte(find ^ replacement);  // find ^ flip is the replacement
  const auto copyChunk = [&](std::size_t at) noexcept {
    Int8x16 chunk = loadBytes(from + at);
    chunk ^= (chunk == wanted) & flip;
    storeBytes(to + at, chunk);
  };
  for (std::size_t at = 0; at + kByteLanes < size; at += kByteLanes) copyChunk(at);
  copyChunk(size - kByteLanes);
}

}  // namespace banner::lanes
