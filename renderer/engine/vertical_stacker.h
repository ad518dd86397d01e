// Stacks the lines of output on one another: at full height, fitted, or smushed together.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "banner/figfont.h"

namespace banner {

// Holds back the last line's rows while the next line may still move into them.
// Blanks and hardblanks count as empty space, as the standard has it for this axis.
class VerticalStacker {
 public:
  VerticalStacker(const AxisLayout& layout, char32_t hardblank)
      : layout_(layout), hardblank_(hardblank) {}

  // Puts `block` under what came before; rows no later block can reach go to `done`.
  void add(std::vector<std::u32string>& block, std::vector<std::u32string>& done);
  // Hands out the rows still held back.
  void finish(std::vector<std::u32string>& done);

 private:
  // How many rows `lower` moves up into `upper`.
  std::size_t overlap(const std::vector<std::u32string>& upper,
                      const std::vector<std::u32string>& lower) const;
  bool blank(char32_t c) const noexcept { return c == U' ' || c == hardblank_; }
  // Whether moving `lower` up by `amount` rows leaves only pairs that smush;
  // with `onlyBars`, also that every pair of visible characters is "|" over "|".
  bool smushes(const std::vector<std::u32string>& upper, const std::vector<std::u32string>& lower,
               std::size_t amount, bool onlyBars) const;

  // The fewest rows `lower` moved up into `upper` that pair a visible character
  // other than "|" with a visible one, beyond `fit` + 1; more than `most` when none.
  std::size_t firstBarBreak(const std::vector<std::u32string>& upper,
                            const std::vector<std::u32string>& lower, std::size_t fit,
                            std::size_t most) const;

  AxisLayout layout_;
  char32_t hardblank_;
  std::vector<std::u32string> pending_;
};

}  // namespace banner
