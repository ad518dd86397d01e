// The fast way through plain font text, with AVX2: copying the text, measuring rows.
#include "fast_rows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define BANNER_FAST_ROWS 1
#endif

namespace banner::detail {

#if defined(BANNER_FAST_ROWS)

// The processor features the functions below are built for; the rest of the
// library is built for plain x86-64 and calls them only where hasFastRows().
#define BANNER_FAST_TARGET __attribute__((target("avx2,bmi,bmi2,popcnt")))

bool hasFastRows() noexcept {
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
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

}  // namespace

BANNER_FAST_TARGET PlainCopy copyPlainTextFast(std::string_view text, char8_t* bytes) noexcept {
  const char* const from = text.data();
  const std::size_t size = text.size();
  const __m256i feed = _mm256_set1_epi8('\n');
  // The smallest byte per lane, as signed: plain text (no NUL, none above 0x7F) has none below 1.
  __m256i least = _mm256_set1_epi8(1);
  const __m256i zero = _mm256_setzero_si256();
  __m256i feedTotals = zero;  // line feeds, in four 64-bit sums
  std::size_t i = 0;
  // 64 bytes a step. Line feeds are counted per byte lane (a comparison that holds is -1, so
  // subtracting it counts), at most 2 a step, so that the counts are summed every 127 steps
  // before they could wrap.
  while (i + 64 <= size) {
    const std::size_t steps = std::min<std::size_t>((size - i) / 64, 127);
    __m256i counts = zero;
    for (std::size_t step = 0; step < steps; ++step, i += 64) {
      const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
      const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i + 32));
      least = _mm256_min_epi8(least, _mm256_min_epi8(low, high));
      counts = _mm256_sub_epi8(counts, _mm256_cmpeq_epi8(low, feed));
      counts = _mm256_sub_epi8(counts, _mm256_cmpeq_epi8(high, feed));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes + i), low);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes + i + 32), high);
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
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes + i), chunk);
  }
  bool plain = _mm256_movemask_epi8(_mm256_cmpgt_epi8(least, _mm256_setzero_si256())) == -1;
  for (; i < size; ++i) {
    const auto byte = static_cast<unsigned char>(from[i]);
    plain = plain && byte != 0 && byte < 0x80;
    lineFeeds += byte == '\n' ? 1 : 0;
    bytes[i] = byte;
  }
  return {plain, lineFeeds};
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

// A row measured as the line-by-line reading measures it, and where the next
// line starts; or a line longer than kMaxFigFontLineBytes, which the caller reports.
struct SlowRow {
  FigFont::RowSpan span;
  const char* next;
  bool tooLong;
};
__attribute__((noinline)) SlowRow measureSlowly(const char* data, const char* row, std::size_t size,
                                                const char* cells) {
  const auto at = static_cast<std::size_t>(row - data);
  const std::size_t lineEnd = lineEndFrom(data, at, size);
  if (lineEnd - at > kMaxFigFontLineBytes) return {{}, row, true};
  return {plainRowSpan(std::string_view(row, lineEnd - at), static_cast<std::size_t>(row - cells)),
          data + lineEnd + 1, false};
}

// The line feeds of `w` from `p` on, where `p` is after its base: none when `p`
// is past it.
BANNER_FAST_TARGET std::uint64_t feedsFrom(const Window& w, const char* p) noexcept {
  const auto start = static_cast<std::size_t>(p - w.base);
  return start < 64 ? w.feeds >> start << start : 0;
}

// Measures the rows from `p` into `out`, up to `stop`, while each ends at one of
// `feeds` (those of `w` from `p` on) and its last byte is no white space or
// control: its endmark. Moves `feeds`, `p` and `out` past what it measured.
BANNER_FAST_TARGET inline void measureInWindow(const Window& w, std::uint64_t& feeds,
                                               const char*& p, FigFont::RowSpan*& out,
                                               FigFont::RowSpan* const stop,
                                               const char* const cells) noexcept {
  // The rows taken are decided first, so that the loop below tests nothing else: those that end
  // before the first line feed after no endmark (an empty line, or white space or a control
  // last), and no more than there is room for.
  std::uint64_t taken = feeds & (_blsi_u64(feeds & ~w.endmarked) - 1);
  const auto room = static_cast<std::size_t>(stop - out);
  if (room < 64 && static_cast<std::size_t>(_mm_popcnt_u64(taken)) > room) {
    taken = _pdep_u64(_bzhi_u64(~std::uint64_t{0}, static_cast<unsigned>(room)), taken);
  }
  if (taken == 0) return;
  feeds &= ~taken;
  const char* const base = w.base;
  const auto baseOffset = static_cast<std::uint32_t>(base - cells);
  auto start = static_cast<unsigned>(p - base);
  do {
    const auto lineEnd = static_cast<unsigned>(_tzcnt_u64(taken));
    // The endmark is the last run of one byte before the line feed. A run
    // starts at the row's start, for the byte before is a line feed.
    const unsigned contentEnd = highestBit(_bzhi_u64(w.runStarts, lineEnd));
    // The endmark is visible, so the first visible byte is at most there; and
    // the line feed before the row is, so a row of blanks has them all trailing.
    const auto leading = static_cast<std::uint32_t>(_tzcnt_u64(w.visible >> start));
    const unsigned trailing = contentEnd - 1 - highestBit(_bzhi_u64(w.visible, contentEnd));
    *out++ = {baseOffset + start, contentEnd - start, leading, trailing};
    taken = _blsr_u64(taken);
    start = lineEnd + 1;
  } while (taken != 0);
  p = base + start;
}

}  // namespace

BANNER_FAST_TARGET std::size_t readPlainRowsFast(GlyphReader& glyphs, std::string_view text,
                                                 std::size_t at, std::size_t lineNumber) {
  const char* const data = text.data();
  const std::size_t size = text.size();
  const char* const cells = data + at;  // where the font's cells begin
  const char* const end = data + size;
  // A window is based at the line feed before a line and has the byte before it
  // and 64 from it.
  const char* const lastWindow = size >= 64 ? end - 64 : data;
  const char* p = cells;
  // All the state stays in this function, so that it stays in registers.
  Window w{cells - 1, 0, 0, 0, 0};  // none yet
  std::uint64_t feeds = 0;          // those of `w` from `p` on
  std::size_t lines = 0;            // lines read
  for (;;) {
    if (glyphs.wantsTag()) {
      if (p >= end) break;
      ++lines;
      const char* lineEnd = nullptr;
      if (feeds != 0) {
        lineEnd = w.base + _tzcnt_u64(feeds);
        feeds = _blsr_u64(feeds);
      } else {
        lineEnd = data + lineEndFrom(data, static_cast<std::size_t>(p - data), size);
        if (static_cast<std::size_t>(lineEnd - p) > kMaxFigFontLineBytes) {
          return lineNumber + lines;
        }
        feeds = feedsFrom(w, lineEnd + 1);
      }
      const std::string_view line(p, static_cast<std::size_t>(lineEnd - p));
      p = lineEnd + 1;
      if (!glyphs.takeTag(line)) break;
    }
    // The rows up to the next tag line: all the required glyphs' at first, then one glyph's.
    FigFont::RowSpan* const first = glyphs.nextRow();
    FigFont::RowSpan* const stop = first + glyphs.rowsWanted();
    FigFont::RowSpan* out = first;
    while (out != stop && p < end) {
      // The window from the line feed before `p`, when the one at hand has no line feed left.
      if (feeds == 0 && p - 1 <= lastWindow) {
        w = windowAt(p - 1);
        feeds = w.feeds & ~std::uint64_t{1};
      }
      if (feeds != 0) {
        measureInWindow(w, feeds, p, out, stop, cells);
        if (out == stop || feeds == 0) continue;
      }
      // A row the window does not take, measured as the line-by-line reading does.
      const SlowRow slow = measureSlowly(data, p, size, cells);
      if (slow.tooLong) return lineNumber + lines + static_cast<std::size_t>(out - first) + 1;
      *out++ = slow.span;
      p = slow.next;
      feeds = feedsFrom(w, p);
    }
    const auto count = static_cast<std::size_t>(out - first);
    glyphs.tookRows(count);
    lines += count;
    // Cut short (finish() drops the glyph), or the text or the room is used up.
    if (out != stop || p >= end) break;
  }
  return 0;
}

#else

bool hasFastRows() noexcept { return false; }

// Never called where hasFastRows() is false; defined so that the library links.
PlainCopy copyPlainTextFast(std::string_view, char8_t*) noexcept { return {}; }
std::size_t readPlainRowsFast(GlyphReader&, std::string_view, std::size_t, std::size_t) {
  return 0;
}

#endif

}  // namespace banner::detail
