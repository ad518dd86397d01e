// The fast way through plain font text, with AVX2: copying the text, measuring rows.
#include "fast_rows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define BANNER_FAST_ROWS 1
// The processor's features as glibc (2.33 and later) keeps them. Its header is written in C (its
// functions return _Bool), which GCC takes in C++ too; clang needs the type named.
#if __has_include(<sys/platform/x86.h>)
#if defined(__clang__)
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#else
#include <sys/platform/x86.h>
#endif
#define BANNER_GLIBC_CPU_FEATURES 1
#endif
#endif

namespace banner::detail {

#if defined(BANNER_FAST_ROWS)

// The processor features the functions below are built for; the rest of the
// library is built for plain x86-64 and calls them only where hasFastRows().
#define BANNER_FAST_TARGET __attribute__((target("avx2,bmi,bmi2,popcnt")))

bool hasFastRows() noexcept {
#if defined(BANNER_GLIBC_CPU_FEATURES)
  // What the C library found when the process started: asking the processor again costs a
  // start dearly where each question is a trap to a hypervisor, and GCC's own
  // __builtin_cpu_supports asks dozens of them from a constructor in every process that links it.
  return CPU_FEATURE_ACTIVE(AVX2) && CPU_FEATURE_ACTIVE(BMI1) && CPU_FEATURE_ACTIVE(BMI2) &&
         CPU_FEATURE_ACTIVE(POPCNT);
#else
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
#endif
}

namespace {

// A bit for each byte of a comparison's result that holds.
BANNER_FAST_TARGET std::uint32_t bits(__m256i mask) noexcept {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(mask));
}

// The bits of two comparisons of 32 bytes each, the first in the low half.
BANNER_FAST_TARGET std::uint64_t bits(__m256i low, __m256i high) noexcept {
  return std::uint64_t{bits(low)} | std::uint64_t{bits(high)} << 32;
}

// copyPlainTextFast, and with kCopy false its scan alone (`bytes` unused).
template <bool kCopy>
BANNER_FAST_TARGET PlainCopy scanPlainText(std::string_view text, char8_t* bytes) noexcept {
  const char* const from = text.data();
  const std::size_t size = text.size();
  const __m256i feed = _mm256_set1_epi8('\n');
  // The smallest byte per lane, as signed: plain text (no NUL, none above 0x7F) has none below 1.
  __m256i least = _mm256_set1_epi8(1);
  const __m256i zero = _mm256_setzero_si256();
  __m256i feedTotals = zero;  // line feeds, in four 64-bit sums
  std::size_t i = 0;
  // 128 bytes a step. Line feeds are counted per byte lane (a comparison that holds is -1, so
  // subtracting it counts), at most 4 a step, so that the counts are summed every 63 steps
  // before they could wrap.
  while (size - i >= 128) {
    const std::size_t stop = i + std::min<std::size_t>((size - i) / 128, 63) * 128;
    __m256i counts = zero;
    for (; i < stop; i += 128) {
      const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
      const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i + 32));
      const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i + 64));
      const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i + 96));
      least = _mm256_min_epi8(least, _mm256_min_epi8(_mm256_min_epi8(a, b), _mm256_min_epi8(c, d)));
      counts = _mm256_sub_epi8(
          counts,
          _mm256_add_epi8(_mm256_add_epi8(_mm256_cmpeq_epi8(a, feed), _mm256_cmpeq_epi8(b, feed)),
                          _mm256_add_epi8(_mm256_cmpeq_epi8(c, feed), _mm256_cmpeq_epi8(d, feed))));
      if constexpr (kCopy) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes + i), a);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes + i + 32), b);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes + i + 64), c);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes + i + 96), d);
      }
    }
    feedTotals = _mm256_add_epi64(feedTotals, _mm256_sad_epu8(counts, zero));
  }
  std::size_t lineFeeds = static_cast<std::size_t>(
      _mm256_extract_epi64(feedTotals, 0) + _mm256_extract_epi64(feedTotals, 1) +
      _mm256_extract_epi64(feedTotals, 2) + _mm256_extract_epi64(feedTotals, 3));
  for (; i + 32 <= size; i += 32) {
    const __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
    least = _mm256_min_epi8(least, chunk);
    lineFeeds += static_cast<std::size_t>(_mm_popcnt_u32(bits(_mm256_cmpeq_epi8(chunk, feed))));
    if constexpr (kCopy) _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes + i), chunk);
  }
  bool plain = _mm256_movemask_epi8(_mm256_cmpgt_epi8(least, _mm256_setzero_si256())) == -1;
  for (; i < size; ++i) {
    const auto byte = static_cast<unsigned char>(from[i]);
    plain = plain && byte != 0 && byte < 0x80;
    lineFeeds += byte == '\n' ? 1 : 0;
    if constexpr (kCopy) bytes[i] = byte;
  }
  return {plain, lineFeeds};
}

}  // namespace

BANNER_FAST_TARGET PlainCopy copyPlainTextFast(std::string_view text, char8_t* bytes) noexcept {
  return scanPlainText<true>(text, bytes);
}

BANNER_FAST_TARGET PlainCopy scanPlainTextFast(std::string_view text) noexcept {
  return scanPlainText<false>(text, nullptr);
}

namespace {

// Where the line from `at` ends: its line feed, or the end of the text.
BANNER_FAST_TARGET std::size_t lineEndFrom(const char* data, std::size_t at,
                                           std::size_t size) noexcept {
  const __m256i feed = _mm256_set1_epi8('\n');
  for (; size - at >= 32; at += 32) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at));
    const auto feeds =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, feed)));
    if (feeds != 0) return at + _tzcnt_u32(feeds);
  }
  const void* const lineFeed = std::memchr(data + at, '\n', size - at);
  return lineFeed ? static_cast<std::size_t>(static_cast<const char*>(lineFeed) - data) : size;
}

// The 64 bytes from `base`, a bit per byte (bit i for base[i]) for what measuring
// a row asks of them. Rows start right after a line feed, so `base` is the line
// feed before the first row measured in it.
struct Window {
  const char* base;
  std::uint64_t feeds;      // line feeds
  std::uint64_t endmarked;  // line feeds right after a byte above ' ', which may be an endmark
  std::uint64_t visible;    // no blank
  std::uint64_t runStarts;  // unlike the byte before: a run of identical bytes starts there
};

BANNER_FAST_TARGET __m256i load(const char* at) noexcept {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// The window from `base`: base[-1] to base[63] must be in the text. Inlined, so that the window
// stays in registers.
BANNER_FAST_TARGET __attribute__((always_inline)) inline Window windowAt(
    const char* base) noexcept {
  const __m256i low = load(base);
  const __m256i high = load(base + 32);
  const __m256i feed = _mm256_set1_epi8('\n');
  const __m256i blank = _mm256_set1_epi8(' ');
  const std::uint64_t feeds = bits(_mm256_cmpeq_epi8(low, feed), _mm256_cmpeq_epi8(high, feed));
  // Plain text has no byte above 0x7F, so a signed comparison does.
  const std::uint64_t aboveBlank =
      bits(_mm256_cmpgt_epi8(low, blank), _mm256_cmpgt_epi8(high, blank));
  return {base, feeds, feeds & aboveBlank << 1,
          ~bits(_mm256_cmpeq_epi8(low, blank), _mm256_cmpeq_epi8(high, blank)),
          ~bits(_mm256_cmpeq_epi8(low, load(base - 1)), _mm256_cmpeq_epi8(high, load(base + 31)))};
}

// The index of the highest bit of `x`, which is not 0.
BANNER_FAST_TARGET unsigned highestBit(std::uint64_t x) noexcept {
  return 63 ^ static_cast<unsigned>(__builtin_clzll(x));  // bsr alone
}

// The row from `start` to the line feed at `lineEnd` of `w`, where the line feed before the row is
// too, and the byte before `lineEnd` is no white space or control: its endmark.
BANNER_FAST_TARGET __attribute__((always_inline)) inline FigFont::RowSpan rowInWindow(
    const Window& w, std::uint32_t offset, unsigned start, unsigned lineEnd) noexcept {
  // The endmark is the last run of one byte before the line feed. A run
  // starts at the row's start, for the byte before is a line feed.
  const unsigned contentEnd = highestBit(_bzhi_u64(w.runStarts, lineEnd));
  // The endmark is visible, so the first visible byte is at most there; and
  // the line feed before the row is, so a row of blanks has them all trailing.
  const auto leading = static_cast<std::uint32_t>(_tzcnt_u64(w.visible >> start));
  const unsigned trailing = contentEnd - 1 - highestBit(_bzhi_u64(w.visible, contentEnd));
  return {offset + start, contentEnd - start, leading, trailing};
}

// Sixteen bytes of constants, read from memory where they are used: made in registers, each
// would take three instructions more.
struct alignas(16) Bytes16 {
  char bytes[16];
};
constexpr Bytes16 splat(char c) noexcept {
  Bytes16 all{};
  for (char& byte : all.bytes) byte = c;
  return all;
}
// The 16-bit numbers `first` and `second` again and again.
constexpr Bytes16 splatPair(std::uint16_t first, std::uint16_t second) noexcept {
  Bytes16 all{};
  for (std::size_t i = 0; i < 16; i += 4) {
    all.bytes[i] = static_cast<char>(first & 0xFF);
    all.bytes[i + 1] = static_cast<char>(first >> 8);
    all.bytes[i + 2] = static_cast<char>(second & 0xFF);
    all.bytes[i + 3] = static_cast<char>(second >> 8);
  }
  return all;
}
BANNER_FAST_TARGET __m128i bytes16(const Bytes16& constant) noexcept {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(constant.bytes));
}

struct TagConstants {
  // The 16 bytes from `count` on: a shuffle that moves `count` bytes to the end, with zeros before
  // them (an index with its high bit set gives 0).
  alignas(16) char toEnd[32] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15};
  Bytes16 zero = splat('0');
  Bytes16 nine = splat(9);
  Bytes16 lowerCase = splat(0x20);
  Bytes16 letterA = splat('a');
  Bytes16 five = splat(5);
  Bytes16 letterValue = splat('a' - 10);
  // The multipliers of a pair of digits, each in a byte, then of pairs of 2 and 4 digits.
  Bytes16 hexadecimalPairs = splatPair(16 | 1 << 8, 16 | 1 << 8);
  Bytes16 decimalPairs = splatPair(10 | 1 << 8, 10 | 1 << 8);
  Bytes16 hundreds = splatPair(100, 1);
  Bytes16 tenThousands = splatPair(10000, 1);
};
constexpr TagConstants kTagConstants{};

// The constants, through a pointer the compiler cannot see through, so that it reads them from
// memory and does not build each again in a register.
inline const TagConstants& tagConstants() noexcept {
  const TagConstants* constants = &kTagConstants;
  __asm__("" : "+r"(constants));
  return *constants;
}

// The value of the digits `values` starts with, `count` of them (1 to 15), each in a byte, the
// first the most significant.
BANNER_FAST_TARGET __attribute__((always_inline)) inline std::uint64_t digitsValue(
    const TagConstants& k, __m128i values, unsigned count, bool hexadecimal) noexcept {
  const __m128i aligned =
      _mm_shuffle_epi8(values, _mm_loadu_si128(reinterpret_cast<const __m128i*>(k.toEnd + count)));
  if (hexadecimal) {
    // Two digits a byte, then the eight bytes in order, the first the most significant.
    const __m128i bytes = _mm_maddubs_epi16(aligned, bytes16(k.hexadecimalPairs));
    return __builtin_bswap64(
        static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(bytes, bytes))));
  }
  // Two digits, four, then eight at a time.
  const __m128i pairs = _mm_maddubs_epi16(aligned, bytes16(k.decimalPairs));
  const __m128i fours = _mm_madd_epi16(pairs, bytes16(k.hundreds));
  const __m128i eights = _mm_madd_epi16(_mm_packus_epi32(fours, fours), bytes16(k.tenThousands));
  const auto both = static_cast<std::uint64_t>(_mm_cvtsi128_si64(eights));
  return (both & 0xFFFFFFFF) * 100000000 + (both >> 32);
}

// The bytes of `offsets` that are at most `most`, unsigned, as a comparison's result.
BANNER_FAST_TARGET __m128i atMost(__m128i offsets, const Bytes16& most) noexcept {
  return _mm_cmpeq_epi8(_mm_min_epu8(offsets, bytes16(most)), offsets);
}

// usualTagCodeFast, with -1 for nullopt: no usual tag is negative, and a plain number stays in a
// register.
BANNER_FAST_TARGET __attribute__((always_inline)) inline std::int64_t usualTagCode(
    const char* line) noexcept {
  const auto first = static_cast<unsigned char>(line[0]);
  const bool decimal = first - unsigned{'1'} < 9;
  if (!decimal && (first != '0' || (line[1] | 0x20) != 'x')) return -1;
  const TagConstants& k = tagConstants();
  const __m128i bytes =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(decimal ? line : line + 2));
  const __m128i values = _mm_sub_epi8(bytes, bytes16(k.zero));
  const __m128i decimals = atMost(values, k.nine);
  __m128i digits = decimals;
  __m128i letters = values;
  if (!decimal) {
    // "a" to "f" in either case, which are 10 to 15.
    const __m128i lower = _mm_or_si128(bytes, bytes16(k.lowerCase));
    digits = _mm_or_si128(digits, atMost(_mm_sub_epi8(lower, bytes16(k.letterA)), k.five));
    letters = _mm_sub_epi8(lower, bytes16(k.letterValue));
  }
  const auto count =
      static_cast<unsigned>(_tzcnt_u32(~static_cast<std::uint32_t>(_mm_movemask_epi8(digits))));
  if (count - 1 >= 15) return -1;  // none, or more than 15
  return static_cast<std::int64_t>(digitsValue(
      k, decimal ? values : _mm_blendv_epi8(letters, values, decimals), count, !decimal));
}

}  // namespace

BANNER_FAST_TARGET std::optional<std::int64_t> usualTagCodeFast(const char* line) noexcept {
  const std::int64_t code = usualTagCode(line);
  if (code < 0) return std::nullopt;
  return code;
}

BANNER_FAST_TARGET std::size_t readPlainRowsFast(GlyphReader& glyphs, std::string_view text,
                                                 std::size_t at, std::size_t cellsAt,
                                                 std::size_t lineNumber) {
  const char* const data = text.data();
  const std::size_t size = text.size();
  const char* const glyphLines = data + at;
  const char* const cells = data + cellsAt;  // where the font's cells begin
  const char* const end = data + size;
  // A window is based at the line feed before a line and has the byte before it
  // and 64 from it.
  const char* const lastWindow = size >= 64 ? end - 64 : data;
  // A tag line read in a window has 18 bytes after its start.
  const char* const lastUsualTag = size >= 18 ? end - 18 : data;
  const GlyphReader::Room room = glyphs.room();
  const std::size_t height = glyphs.height();
  FigFont::RowSpan* out = room.rows;
  // Where the next tag line comes: all the required glyphs' rows first, then one glyph's. (Every
  // row is a line of the text, and the room has one for every line.)
  FigFont::RowSpan* stop = room.rows + room.requiredRows;
  Glyph* tagged = room.tagged;
  // All the state stays in this function, so that it stays in registers.
  Window w{glyphLines - 1, 0, 0, 0, 0};                      // none yet
  auto offset = static_cast<std::uint32_t>(w.base - cells);  // of w.base in the cells
  std::uint64_t feeds = 0;  // those of `w` after the line at hand starts
  std::size_t start = 1;    // where it starts, from w.base
  for (;;) {
    // The rows and tags the windows take. No call on the way, and the window is made anew after
    // any other line, so that the state stays in registers.
    for (;;) {
      if (feeds == 0) {
        const char* const p = w.base + start;
        if (p >= end) break;
        if (out == stop) {
          // A tag line, which is long: its end is searched for, and a window made after it.
          if (p > lastWindow || tagged == room.taggedEnd) break;
          const std::uint64_t tagFeeds =
              bits(_mm256_cmpeq_epi8(load(p), _mm256_set1_epi8('\n')),
                   _mm256_cmpeq_epi8(load(p + 32), _mm256_set1_epi8('\n')));
          if (tagFeeds == 0) break;
          const std::int64_t code = usualTagCode(p);
          if (code < 0) break;
          (tagged++)->code = code;
          stop = out + height;
          w.base = p + _tzcnt_u64(tagFeeds);
          start = 1;
          continue;
        }
        // The window from the line feed before the line, when the one at hand has no line feed
        // left.
        if (p - 1 > lastWindow) break;
        w = windowAt(p - 1);
        offset = static_cast<std::uint32_t>(w.base - cells);
        feeds = w.feeds & ~std::uint64_t{1};
        start = 1;
        if (feeds == 0) break;
      }
      // The window's rows up to a tag line or one that ends in no endmark.
      unsigned lineEnd = 0;
      do {
        lineEnd = static_cast<unsigned>(_tzcnt_u64(feeds));
        if (out == stop || (w.endmarked >> lineEnd & 1) == 0) break;
        *out++ = rowInWindow(w, offset, static_cast<unsigned>(start), lineEnd);
        feeds = _blsr_u64(feeds);
        start = lineEnd + 1;
      } while (feeds != 0);
      if (feeds == 0) continue;
      if (out != stop) break;
      // A tag line in the window.
      const char* const p = w.base + start;
      if (tagged == room.taggedEnd || p > lastUsualTag) break;
      const std::int64_t code = usualTagCode(p);
      if (code < 0) break;
      (tagged++)->code = code;
      stop = out + height;
      feeds = _blsr_u64(feeds);
      start = lineEnd + 1;
    }
    // A tag line, or a row the window does not take, measured as the line-by-line reading does.
    const char* const p = w.base + start;
    if (p >= end) break;
    const char* lineEnd = nullptr;
    if (feeds != 0) {
      lineEnd = w.base + _tzcnt_u64(feeds);
    } else {
      lineEnd = data + lineEndFrom(data, static_cast<std::size_t>(p - data), size);
      if (static_cast<std::size_t>(lineEnd - p) > kMaxFigFontLineBytes) {
        return lineNumber + static_cast<std::size_t>(out - room.rows + tagged - room.tagged) + 1;
      }
    }
    const std::string_view line(p, static_cast<std::size_t>(lineEnd - p));
    if (out != stop) {
      *out++ = plainRowSpan(line, static_cast<std::size_t>(p - cells));
    } else {
      // The room for tagged glyphs is that for every tag the text can have.
      if (tagged == room.taggedEnd) break;
      const std::optional<std::int64_t> code = tagCode(line);
      if (!code) break;
      (tagged++)->code = *code;
      stop = out + height;
    }
    // The next line, in a window of its own.
    w.base = lineEnd;
    start = 1;
    feeds = 0;
  }
  glyphs.tookRows(static_cast<std::size_t>(out - room.rows),
                  static_cast<std::size_t>(tagged - room.tagged));
  return 0;
}

#else

bool hasFastRows() noexcept { return false; }

// Never called where hasFastRows() is false; defined so that the library links.
PlainCopy copyPlainTextFast(std::string_view, char8_t*) noexcept { return {}; }

PlainCopy scanPlainTextFast(std::string_view) noexcept { return {}; }
std::optional<std::int64_t> usualTagCodeFast(const char*) noexcept { return std::nullopt; }
std::size_t readPlainRowsFast(GlyphReader&, std::string_view, std::size_t, std::size_t,
                              std::size_t) {
  return 0;
}

#endif

}  // namespace banner::detail
