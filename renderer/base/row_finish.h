// Finishing rows for output, shared by both layouts: hardblanks become blanks, trailing blanks go.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace banner {

// Copies a row of `size` bytes, each hardblank a blank: 16 bytes at a time in
// GCC's and Clang's vectors (SSE2 on x86-64, NEON on ARM), the last 16 ending at
// the row's end, so that nothing is written past it; a row shorter than that, a
// byte at a time. `to` may be `from`: turning a blank again leaves it a blank.
inline void copyTurningHardblanks(char* to, const unsigned char* from, std::size_t size,
                                  unsigned char hardblank) noexcept {
  using Chunk = std::int8_t __attribute__((vector_size(16)));
  constexpr std::size_t kChunk = sizeof(Chunk);
  if (size < kChunk) {
    for (std::size_t i = 0; i < size; ++i) {
      to[i] = static_cast<char>(from[i] == hardblank ? ' ' : from[i]);
    }
    return;
  }
  Chunk hard;
  std::memset(&hard, hardblank, sizeof hard);
  Chunk flip;  // hardblank ^ flip is a blank
  std::memset(&flip, hardblank ^ ' ', sizeof flip);
  const auto copyChunk = [&](std::size_t at) noexcept {
    Chunk c;
    std::memcpy(&c, from + at, kChunk);
    c ^= (c == hard) & flip;  // a comparison's lanes are all ones where it holds
    std::memcpy(to + at, &c, kChunk);
  };
  for (std::size_t at = 0; at + kChunk < size; at += kChunk) copyChunk(at);
  copyChunk(size - kChunk);
}

// The length of `row` without its trailing blanks; a hardblank counts as one, as it
// becomes one. Rows of bytes or of characters.
template <typename Cell>
std::size_t lengthWithoutTrailingBlanks(std::basic_string_view<Cell> row,
                                        char32_t hardblank) noexcept {
  std::size_t end = row.size();
  while (end > 0 &&
         (row[end - 1] == Cell{' '} || static_cast<char32_t>(row[end - 1]) == hardblank)) {
    --end;
  }
  return end;
}

}  // namespace banner
