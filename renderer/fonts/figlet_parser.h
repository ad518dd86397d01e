// Readers of the FIGfont header line and the glyph-end test.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace banner {

// The only endmarks that can end a glyph.
inline constexpr std::array<char, 3> charDelimiters = {'@', '#', '$'};
// A last signature byte that means the header names no hardblank.
inline constexpr std::array<char, 2> hardblanksBlacklist = {'a', '2'};

std::int64_t getHeight(std::string_view metadata);
std::int64_t getBaseline(std::string_view metadata);
unsigned char getHardblank(std::string_view metadata);
bool getReverse(std::string_view metadata);

// True when `text` is the last line of a glyph in a font of `height` rows:
// it ends in a doubled endmark, or in a single one when the height is 1.
inline bool lastCharLine(std::string_view text, std::int64_t height) noexcept {
  const auto isEndmark = [](char c) {
    return c == charDelimiters[0] || c == charDelimiters[1] || c == charDelimiters[2];
  };
  if (height == 1 && !text.empty()) return isEndmark(text.back());
  if (text.size() < 2) return false;
  const char last = text.back();
  return text[text.size() - 2] == last && isEndmark(last);
}

}  // namespace banner
