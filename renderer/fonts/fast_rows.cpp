// The fast way through plain font text, with AVX2: copying the text, measuring rows.
#include "fast_rows.h"

#include <cstdint>
#include <cstring>
#include <span>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define BANNER_FAST_ROWS 1
#endif

namespace banner::detail {

#if defined(BANNER_FAST_ROWS)

// The processor features the functions below are built for; the rest of the
// library is built for plain x86-64 and calls them only where hasFastRows().
#define BANNER_FAST_TARGET __attribute__((target("avx2,bmi,bmi2")))

bool hasFastRows() noexcept {
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("bmi2");
}

BANNER_FAST_TARGET bool copyPlainTextFast(std::string_view text, char8_t* bytes) noexcept {
  const char* const from = text.data();
  const std::size_t size = text.size();
  __m256i seen = _mm256_setzero_si256();  // every bit of every byte
  __m256i least = _mm256_set1_epi8(-1);   // the smallest byte, per lane
  std::size_t i = 0;
  for (; i + 32 <= size; i += 32) {
    const __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
    seen = _mm256_or_si256(seen, chunk);
    least = _mm256_min_epu8(least, chunk);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes + i), chunk);
  }
  bool plain = _mm256_movemask_epi8(seen) == 0 &&
               _mm256_movemask_epi8(_mm256_cmpeq_epi8(least, _mm256_setzero_si256())) == 0;
  for (; i < size; ++i) {
    const auto byte = static_cast<unsigned char>(from[i]);
    plain = plain && byte != 0 && byte < 0x80;
    bytes[i] = byte;
  }
  return plain;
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

// A bit for each byte of a comparison's result that holds.
BANNER_FAST_TARGET std::uint32_t bits(__m256i mask) noexcept {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(mask));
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

// Where measureRows stopped: the next row's text and span.
struct RowsMeasured {
  const char* text;
  FigFont::RowSpan* span;
};

// Measures rows from `p` into `row` on, up to `last` (exclusive), as long as
// each is in the 32 bytes from a start at or before `lastBlock` (the last with
// 32 bytes after it) and its last byte is no white space, its endmark. The 32
// bytes are read once for the rows they hold. Alone in a function of its own, so
// that its state stays in registers.
BANNER_FAST_TARGET __attribute__((noinline)) RowsMeasured measureRows(
    const char* p, FigFont::RowSpan* row, FigFont::RowSpan* const last, const char* const lastBlock,
    const char* const cells) noexcept {
  const __m256i feed = _mm256_set1_epi8('\n');
  const __m256i blank = _mm256_set1_epi8(' ');
  const __m256i afterBlank = _mm256_set1_epi8(' ' + 1);
  while (row != last && p <= lastBlock) {
    // What the 32 bytes from `p` are, a bit per byte. The byte before `p` ends
    // the line before, so a run of one byte starts at every row's start.
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p - 1));
    std::uint32_t feeds = bits(_mm256_cmpeq_epi8(bytes, feed));
    const std::uint32_t runStarts = ~bits(_mm256_cmpeq_epi8(bytes, before));
    const std::uint32_t visible = ~bits(_mm256_cmpeq_epi8(bytes, blank));
    // Bit e: the byte before byte e is white space or a control (plain text has
    // no byte above 0x7F, so a signed comparison does); bit 0: the line end before.
    const std::uint64_t noEndmarkBefore =
        std::uint64_t{bits(_mm256_cmpgt_epi8(afterBlank, bytes))} << 1 | 1;
    const auto window = static_cast<std::uint32_t>(p - cells);
    unsigned start = 0;
    while (feeds != 0 && row != last) {
      const unsigned end = _tzcnt_u32(feeds);
      if ((noEndmarkBefore >> end & 1) != 0) break;  // empty, or no endmark last
      // The last run of one byte before the line feed is the endmark and every
      // identical byte before it. (For x other than 0, 31 ^ clz(x) is the index
      // of its highest bit.)
      const unsigned contentEnd =
          31 ^ static_cast<unsigned>(__builtin_clz(_bzhi_u32(runStarts, end)));
      const unsigned length = contentEnd - start;
      const std::uint32_t visibleFromStart = visible >> start;
      const std::uint32_t visibleInRow = _bzhi_u32(visibleFromStart, length);
      const unsigned leading = std::min(_tzcnt_u32(visibleFromStart), length);
      const unsigned trailing =
          visibleInRow == 0
              ? length
              : length - 1 - (31 ^ static_cast<unsigned>(__builtin_clz(visibleInRow)));
      // Two words, which are stored as they are.
      const std::uint64_t words[2] = {(window + start) | std::uint64_t{length} << 32,
                                      leading | std::uint64_t{trailing} << 32};
      std::memcpy(row, words, sizeof words);
      ++row;
      feeds = _blsr_u32(feeds);
      start = end + 1;
    }
    if (start == 0) break;  // a row that does not fit, or that the step does not take
    p += start;
  }
  return {p, row};
}

}  // namespace

BANNER_FAST_TARGET std::size_t readPlainRowsFast(GlyphReader& glyphs, std::string_view text,
                                                 std::size_t at, std::size_t lineNumber) {
  const char* const data = text.data();
  const std::size_t size = text.size();
  const char* const cells = data + at;  // where the font's cells begin
  const char* const end = data + size;
  const char* const lastBlock = size >= 32 ? end - 32 : data;
  const std::size_t height = glyphs.height();
  const std::span<FigFont::RowSpan> room = glyphs.rowRoom();
  FigFont::RowSpan* rows = room.data();
  const char* p = cells;
  std::size_t lines = 0;
  for (;;) {
    if (glyphs.wantsTag()) {
      if (p >= end) break;
      ++lines;
      const auto from = static_cast<std::size_t>(p - data);
      const std::size_t lineEnd = lineEndFrom(data, from, size);
      if (lineEnd - from > kMaxFigFontLineBytes) return lineNumber + lines;
      p = data + lineEnd + 1;
      if (!glyphs.takeTag(std::string_view(data + from, lineEnd - from))) break;
    }
    // Each row takes a line, and the room holds a row for every line left: a
    // glyph it cannot hold is cut short by the text's end.
    FigFont::RowSpan* row = rows;
    FigFont::RowSpan* const glyphEnd =
        row + std::min(height, static_cast<std::size_t>(room.data() + room.size() - row));
    while (row != glyphEnd && p < end) {
      const RowsMeasured measured = measureRows(p, row, glyphEnd, lastBlock, cells);
      p = measured.text;
      row = measured.span;
      if (row == glyphEnd || p >= end) break;
      // A row the step does not take, measured as the line-by-line reading does.
      const SlowRow slow = measureSlowly(data, p, size, cells);
      if (slow.tooLong) return lineNumber + lines + static_cast<std::size_t>(row - rows) + 1;
      *row++ = slow.span;
      p = slow.next;
    }
    if (static_cast<std::size_t>(row - rows) != height) break;  // cut short: finish() drops it
    rows = glyphEnd;
    lines += height;
    glyphs.endGlyph();
  }
  return 0;
}

#else

bool hasFastRows() noexcept { return false; }

// Never called where hasFastRows() is false; defined so that the library links.
bool copyPlainTextFast(std::string_view, char8_t*) noexcept { return false; }
std::size_t readPlainRowsFast(GlyphReader&, std::string_view, std::size_t, std::size_t) {
  return 0;
}

#endif

}  // namespace banner::detail
