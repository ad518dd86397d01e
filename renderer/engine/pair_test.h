// The horizontal pair test of a line's joins, its answers for the pairs met remembered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "smush.h"

namespace banner {

// smush::horizontalPair under one line's settings. Once a line has asked for
// kPairsBeforeMemo pairs (a short banner does not pay for the table), the answers for
// pairs of ASCII characters are kept, in a table of the first kMemoChars - 1
// characters met (the edges of a font's glyphs are seldom more than a dozen): 0 for
// not known yet, kMemoNoSmush, or the merged character plus one. Pairs with a blank
// are not kept: they need no rule. The table takes a KiB, where one of every pair of
// ASCII characters would take 16 and the pages a prose text touches in it.
class PairTest {
 public:
  static constexpr std::uint8_t kMemoNoSmush = 0xFF;

  explicit PairTest(const smush::Horizontal& settings) noexcept
      : settings_(settings), narrowBelow_(settings.narrowGlyphsKeep ? 2 : 0) {}

  const smush::Horizontal& settings() const noexcept { return settings_; }
  // Glyphs narrower than this do not smush (FIGlet 2.2.5's rule, when it applies).
  std::size_t narrowBelow() const noexcept { return narrowBelow_; }
  // The answer kept for `left` and `right`, 0 when there is none (see above).
  std::uint8_t known(char32_t left, char32_t right) const noexcept {
    if (!memo_ || (left | right) >= kAsciiChars) return 0;
    return memo_[kAsciiChars + memo_[left] * kMemoChars + memo_[right]];
  }

  // What the line's character and the glyph's become, or smush::kNoSmush: the
  // direction is a template parameter so that the hot loops carry no test of it.
  template <bool kRightToLeft>
  [[gnu::always_inline]] char32_t pair(char32_t lineChar, char32_t glyphChar,
                                       std::size_t previousWidth, std::size_t glyphWidth) noexcept {
    const char32_t left = kRightToLeft ? glyphChar : lineChar;
    const char32_t right = kRightToLeft ? lineChar : glyphChar;
    // Checked for a line of bytes too, whose cells are ASCII by FigFont's promise:
    // the table has room for ASCII pairs only.
    const bool ascii = (left | right) < kAsciiChars;
    if (!ascii || left == U' ' || right == U' ' || !memo_) {
      if (memo_ == nullptr && ++pairsTested_ == kPairsBeforeMemo) {
        // The characters' ids, then the answers, rows and columns 0 for no id.
        memo_ = std::make_unique<std::uint8_t[]>(kAsciiChars + kMemoChars * kMemoChars);
      }
      return smush::horizontalPair(left, right, previousWidth, glyphWidth, settings_);
    }
    // Past the blanks, only the glyphs' widths and the two characters decide.
    if (previousWidth < narrowBelow_ || glyphWidth < narrowBelow_) return smush::kNoSmush;
    const std::size_t leftId = idOf(left);
    const std::size_t rightId = idOf(right);
    std::uint8_t& memo = memo_[kAsciiChars + leftId * kMemoChars + rightId];
    if (memo == 0) {
      const char32_t merged = smush::horizontalPair(left, right, 2, 2, settings_);
      // Any merged character is one of the two or a rule's "|", "Y" or "X". A pair
      // without an id is not kept.
      if (leftId == 0 || rightId == 0) return merged;
      memo = merged == smush::kNoSmush ? kMemoNoSmush : static_cast<std::uint8_t>(merged + 1);
    }
    return memo == kMemoNoSmush ? smush::kNoSmush : static_cast<char32_t>(memo - 1);
  }

 private:
  static constexpr std::size_t kPairsBeforeMemo = 256;
  static constexpr std::size_t kAsciiChars = 128;
  static constexpr std::size_t kMemoChars = 32;

  // The character's id in the table, given at its first pair kept; 0 when they ran out.
  std::size_t idOf(char32_t c) noexcept {
    if (memo_[c] == 0 && nextId_ < kMemoChars) memo_[c] = nextId_++;
    return memo_[c];
  }

  smush::Horizontal settings_;
  std::size_t narrowBelow_;
  std::unique_ptr<std::uint8_t[]> memo_;
  std::size_t pairsTested_ = 0;
  std::uint8_t nextId_ = 1;
};

}  // namespace banner
