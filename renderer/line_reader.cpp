// Splits an in-memory font file into lines, within a fixed per-line limit.
#include "line_reader.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace banner {

// Finds line feeds a block at a time: bit i of the mask it returns stands for byte `offset` + i,
// and bits past the end of the data stay zero. `offset` must not exceed the data's size, or the
// unsigned subtraction wraps round.
std::uint64_t LineReader::feedsAt(std::size_t offset) const noexcept {
  const char* bytes = data_.data() + offset;
  const std::size_t available = data_.size() - offset;
#if defined(__SSE2__)
  if (available >= kBlock) {
    const __m128i feed = _mm_set1_epi8('\n');
    std::uint64_t mask = 0;
    for (int part = 0; part < 4; ++part) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + part * 16));
      const auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, feed)));
      // A feed at byte 20 is bit 4 of part 1, shifted by 16 to bit 20.
      mask |= static_cast<std::uint64_t>(bits) << (part * 16);
    }
    return mask;
  }
#endif
  std::uint64_t mask = 0;
  const std::size_t count = available < kBlock ? available : kBlock;
  for (std::size_t i = 0; i < count; ++i) {
    if (bytes[i] == '\n') mask |= std::uint64_t{1} << i;
  }
  return mask;
}

}  // namespace banner
