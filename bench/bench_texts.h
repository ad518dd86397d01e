// The texts the benchmarks lay out: one sentence over and over, and words that seldom repeat.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace bench {

// Prose of the given length: one sentence over and over, words of several lengths and single
// blanks.
inline std::string benchText(std::size_t length) {
  static constexpr std::string_view kSentence = "The quick brown fox jumps over the lazy dog. ";
  std::string text;
  text.reserve(length);
  while (text.size() < length) text += kSentence;
  text.resize(length);
  return text;
}

// Words that seldom repeat: lengths of 1 to 9 letters drawn from a fixed pseudo-random
// sequence, letters weighted roughly as in English, single blanks.
inline std::string variedText(std::size_t length) {
  static constexpr std::string_view kLetters =
      "eeeeeeeeeeeettttttttaaaaaaaaoooooooiiiiiiinnnnnnnssssssrrrrrrhhhhhllllddddcccuuummmff"
      "ppggwwyybvkxjqz";
  std::uint32_t seed = 20261220;
  const auto next = [&seed](std::uint32_t bound) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % bound;
  };
  std::string text;
  text.reserve(length + 10);
  while (text.size() < length) {
    const std::uint32_t letters = 1 + next(9);
    for (std::uint32_t i = 0; i < letters; ++i) {
      text += kLetters[next(static_cast<std::uint32_t>(kLetters.size()))];
    }
    text += ' ';
  }
  text.resize(length);
  return text;
}

}  // namespace bench
