// Vertical fitting and smushing of whole lines of output, by the five vertical rules.
#include "vertical_stacker.h"

#include <algorithm>
#include <cstdint>

#include "smush.h"

namespace banner {

namespace {

char32_t at(const std::u32string& row, std::size_t column) noexcept {
  return column < row.size() ? row[column] : U' ';
}

std::size_t widest(const std::vector<std::u32string>& rows) noexcept {
  std::size_t width = 0;
  for (const std::u32string& row : rows) width = std::max(width, row.size());
  return width;
}

}  // namespace

bool VerticalStacker::smushes(const std::vector<std::u32string>& upper,
                              const std::vector<std::u32string>& lower, std::size_t amount,
                              bool onlyBars) const {
  const std::size_t width = std::max(widest(upper), widest(lower));
  for (std::size_t i = 0; i < amount; ++i) {
    const std::u32string& up = upper[upper.size() - amount + i];
    const std::u32string& down = lower[i];
    for (std::size_t column = 0; column < width; ++column) {
      const char32_t u = at(up, column);
      const char32_t l = at(down, column);
      if (blank(u) || blank(l)) continue;
      if (onlyBars && !(u == U'|' && l == U'|')) return false;
      if (smush::verticalPair(u, l, layout_.rules, hardblank_) == smush::kNoSmush) return false;
    }
  }
  return true;
}

std::size_t VerticalStacker::overlap(const std::vector<std::u32string>& upper,
                                     const std::vector<std::u32string>& lower) const {
  const std::size_t most = std::min(upper.size(), lower.size());
  if (layout_.mode == AxisMode::kFullSize || most == 0) return 0;
  // Fitting: per column, the blank rows under the upper line's last visible
  // character and over the lower line's first one.
  std::size_t fit = most;
  const std::size_t width = std::max(widest(upper), widest(lower));
  for (std::size_t column = 0; column < width && fit > 0; ++column) {
    std::size_t below = 0;
    while (below < upper.size() && blank(at(upper[upper.size() - 1 - below], column))) ++below;
    std::size_t above = 0;
    while (above < lower.size() && blank(at(lower[above], column))) ++above;
    fit = std::min(fit, below + above);
  }
  if (layout_.mode == AxisMode::kFitting || fit >= most) return fit;
  // Smushing: one row further where every touching pair smushes (universal
  // smushing always does), and on while only "|" meets "|" when supersmushing.
  if (!smushes(upper, lower, fit + 1, false)) return fit;
  if (!(layout_.rules & smush::kVerticalLine)) return fit + 1;
  return std::min(most, firstBarBreak(upper, lower, fit, most) - 1);
}

namespace {

constexpr std::size_t kNone = SIZE_MAX / 4;

// The two smallest row numbers of a column's chosen characters, as found in order.
struct FirstTwo {
  std::size_t first = kNone;
  std::size_t second = kNone;
  void add(std::size_t row) noexcept {
    if (first == kNone) {
      first = row;
    } else if (second == kNone) {
      second = row;
    }
  }
};

// The least d + i over rows d of `upper` and i of `lower`, leaving out the one
// pair (d, i) = `skipped` when it is given.
std::size_t leastSum(const FirstTwo& upper, const FirstTwo& lower, bool skip,
                     std::size_t skippedUpper, std::size_t skippedLower) noexcept {
  if (upper.first == kNone || lower.first == kNone) return kNone;
  if (!skip || upper.first != skippedUpper || lower.first != skippedLower) {
    return upper.first + lower.first;
  }
  return std::min(upper.second + lower.first, upper.first + lower.second);
}

}  // namespace

// Moving `lower` up by a rows pairs the upper line's row d from its bottom with
// the lower line's row i wherever d + i = a - 1. Supersmushing goes on while every
// pair of visible characters is "|" over "|", so it stops at the least a with a
// pair where either side is visible and not a "|": per column that is the least
// sum of a row of one kind on one side and a row of the other on the other, which
// the two smallest rows of each kind give. Pairs at fit + 1 rows were tested by
// the rules already and are left out. This takes time in proportion to the rows
// the lines could overlap times the width, where testing every amount took its
// square: minutes for a font of a thousand rows of "|".
std::size_t VerticalStacker::firstBarBreak(const std::vector<std::u32string>& upper,
                                           const std::vector<std::u32string>& lower,
                                           std::size_t fit, std::size_t most) const {
  const std::size_t width = std::max(widest(upper), widest(lower));
  std::size_t breakAt = kNone;
  for (std::size_t column = 0; column < width; ++column) {
    FirstTwo upperVisible, upperOther, lowerVisible, lowerOther;
    for (std::size_t d = 0; d < most; ++d) {
      const char32_t c = at(upper[upper.size() - 1 - d], column);
      if (blank(c)) continue;
      upperVisible.add(d);
      if (c != U'|') upperOther.add(d);
    }
    for (std::size_t i = 0; i < most; ++i) {
      const char32_t c = at(lower[i], column);
      if (blank(c)) continue;
      lowerVisible.add(i);
      if (c != U'|') lowerOther.add(i);
    }
    // Only a column whose visible ends meet at fit + 1 rows has a pair there.
    const bool touches = upperVisible.first != kNone && lowerVisible.first != kNone &&
                         upperVisible.first + lowerVisible.first == fit;
    const std::size_t least = std::min(
        leastSum(upperOther, lowerVisible, touches, upperVisible.first, lowerVisible.first),
        leastSum(upperVisible, lowerOther, touches, upperVisible.first, lowerVisible.first));
    breakAt = std::min(breakAt, least + 1);
  }
  return breakAt;
}

void VerticalStacker::add(std::vector<std::u32string>& block, std::vector<std::u32string>& done) {
  if (layout_.mode == AxisMode::kFullSize) {
    for (std::u32string& row : block) done.push_back(std::move(row));
    return;
  }
  const std::size_t amount = overlap(pending_, block);
  for (std::size_t i = 0; i < amount; ++i) {
    std::u32string& up = pending_[pending_.size() - amount + i];
    const std::u32string& down = block[i];
    up.resize(std::max(up.size(), down.size()), U' ');
    for (std::size_t column = 0; column < down.size(); ++column) {
      const char32_t merged =
          smush::verticalPair(up[column], down[column], layout_.rules, hardblank_);
      up[column] = merged == smush::kNoSmush ? down[column] : merged;
    }
  }
  for (std::size_t i = amount; i < block.size(); ++i) pending_.push_back(std::move(block[i]));
  // Only the last block's height of rows can still be reached by the next block.
  const std::size_t keep = std::min(pending_.size(), block.size());
  const std::size_t release = pending_.size() - keep;
  for (std::size_t i = 0; i < release; ++i) done.push_back(std::move(pending_[i]));
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(release));
}

void VerticalStacker::finish(std::vector<std::u32string>& done) {
  for (std::u32string& row : pending_) done.push_back(std::move(row));
  pending_.clear();
}

}  // namespace banner
