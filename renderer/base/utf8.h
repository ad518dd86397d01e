// UTF-8 decoding by the one-replacement-per-byte rule, encoding, and reversal by code points.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace banner::text {

inline constexpr char32_t kReplacementChar = 0xFFFD;

struct DecodedRune {
  char32_t rune;
  std::size_t length;  // bytes consumed: 1 for an undecodable byte
};

// Decodes the UTF-8 sequence at the start of `s` (which must not be empty).
// Bytes that do not start a valid sequence give U+FFFD and a length of 1.
DecodedRune decodeRune(std::string_view s) noexcept;

// Appends the UTF-8 encoding of `rune` (a valid scalar value) to `out`.
void appendRune(std::string& out, char32_t rune);

// `s` reversed code point by code point; undecodable bytes become U+FFFD.
std::string reverseRunes(std::string_view s);

}  // namespace banner::text
