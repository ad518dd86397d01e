// Joins glyphs onto a line as FIGlet 2.2.5 measures them, logging what it overwrites.
#include "line_builder.h"

#include <algorithm>
#include <cstddef>

namespace banner {

namespace {

// FIGlet keeps rows as C strings: a position past a row's end reads as its terminator.
constexpr char32_t kEnd = 0;

bool blankOrEnd(char32_t c) noexcept { return c == kEnd || c == U' '; }

}  // namespace

LineBuilder::LineBuilder(std::size_t height, const smush::Horizontal& settings, bool rightToLeft)
    : settings_(settings),
      rightToLeft_(rightToLeft),
      rows_(height),
      glyphRows_(height),
      mirrored_(rightToLeft ? height : 0) {}

char32_t LineBuilder::pair(char32_t lineChar, char32_t glyphChar) const noexcept {
  return rightToLeft_
             ? smush::horizontalPair(glyphChar, lineChar, previousWidth_, glyphWidth_, settings_)
             : smush::horizontalPair(lineChar, glyphChar, previousWidth_, glyphWidth_, settings_);
}

std::size_t LineBuilder::overlapFor(const FigFont& font, const Glyph* glyph) {
  const std::size_t height = rows_.size();
  for (std::size_t r = 0; r < height; ++r) {
    std::u32string_view row = glyph ? font.row(*glyph, r) : std::u32string_view();
    if (rightToLeft_) {
      mirrored_[r].assign(row.rbegin(), row.rend());
      row = mirrored_[r];
    }
    glyphRows_[r] = row;
  }
  glyphWidth_ = glyphRows_.front().size();
  if (settings_.mode == AxisMode::kFullSize) return 0;

  const std::ptrdiff_t lineWidth = static_cast<std::ptrdiff_t>(width());
  // Only the last columns of a row can lower the overlap below the glyph's width.
  const std::ptrdiff_t lookBack = static_cast<std::ptrdiff_t>(glyphWidth_) + 2;
  std::ptrdiff_t overlap = static_cast<std::ptrdiff_t>(glyphWidth_);
  for (std::size_t r = 0; r < height && overlap > 0; ++r) {
    const std::u32string& line = rows_[r];
    const std::u32string_view glyphRow = glyphRows_[r];
    const std::ptrdiff_t glyphSize = static_cast<std::ptrdiff_t>(glyphRow.size());

    // The line's last visible column; -1 when it has none.
    std::ptrdiff_t lineEdge = static_cast<std::ptrdiff_t>(line.size()) - 1;
    const std::ptrdiff_t lineSize = lineEdge + 1;
    while (lineEdge >= 0 && lineSize - lineEdge <= lookBack &&
           line[static_cast<std::size_t>(lineEdge)] == U' ') {
      --lineEdge;
    }
    if (lineEdge >= 0 && line[static_cast<std::size_t>(lineEdge)] == U' ') continue;
    const bool lineVisible = lineEdge >= 0;
    // As FIGlet 2.2.5 reads it, a row with nothing visible ends at its first column
    // left to right, and just before it right to left.
    const char32_t lineChar = lineVisible ? line[static_cast<std::size_t>(lineEdge)] : kEnd;
    if (!lineVisible) lineEdge = rightToLeft_ ? -1 : 0;

    // The glyph's first visible column; with none, its end (left to right) or its
    // last column (right to left, read from the glyph's right end).
    std::ptrdiff_t glyphEdge = 0;
    while (glyphEdge < glyphSize && glyphRow[static_cast<std::size_t>(glyphEdge)] == U' ') {
      ++glyphEdge;
    }
    const bool glyphVisible = glyphEdge < glyphSize;
    const char32_t glyphChar = glyphVisible ? glyphRow[static_cast<std::size_t>(glyphEdge)] : kEnd;
    if (!glyphVisible && rightToLeft_) glyphEdge = glyphSize - 1;

    std::ptrdiff_t amount = glyphEdge + lineWidth - 1 - lineEdge;
    if (!rightToLeft_) {
      if (blankOrEnd(lineChar) ||
          (glyphChar != kEnd && pair(lineChar, glyphChar) != smush::kNoSmush)) {
        ++amount;
      }
    } else if (blankOrEnd(glyphChar) ||
               (lineVisible && pair(lineChar, glyphChar) != smush::kNoSmush)) {
      ++amount;
    }
    overlap = std::min(overlap, amount);
  }
  return static_cast<std::size_t>(std::max<std::ptrdiff_t>(overlap, 0));
}

void LineBuilder::join(std::size_t overlap, char32_t input) {
  const std::size_t height = rows_.size();
  joined_.push_back(Joined{log_.size(), previousWidth_});
  for (const std::u32string& row : rows_)
    rowLengths_.push_back(static_cast<std::uint32_t>(row.size()));
  input_.push_back(input);
  const std::ptrdiff_t lineWidth = static_cast<std::ptrdiff_t>(width());
  for (std::size_t r = 0; r < height; ++r) {
    std::u32string& row = rows_[r];
    const std::u32string_view glyphRow = glyphRows_[r];
    const std::size_t overlapped = std::min(overlap, glyphRow.size());
    // Right to left, a row shorter than the overlap reads as blanks on its far
    // side, so the glyph keeps those columns; left to right, the columns before
    // the line's start hold only the glyph's leading blanks, and they go (both
    // as FIGlet 2.2.5 lays them out, which reads past the row's end instead).
    if (rightToLeft_ && overlapped > row.size()) {
      const std::size_t extra = overlapped - row.size();
      row.insert(0, glyphRow.substr(0, extra));
      log_.push_back(
          Overwrite{static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(extra), kInserted});
    }
    const std::ptrdiff_t end = rightToLeft_ ? static_cast<std::ptrdiff_t>(row.size()) : lineWidth;
    for (std::size_t k = 0; k < overlapped; ++k) {
      const std::ptrdiff_t column =
          end - static_cast<std::ptrdiff_t>(overlap) + static_cast<std::ptrdiff_t>(k);
      if (column < 0 || column >= static_cast<std::ptrdiff_t>(row.size())) continue;
      const std::size_t at = static_cast<std::size_t>(column);
      const char32_t merged = pair(row[at], glyphRow[k]);
      if (merged == smush::kNoSmush || merged == row[at]) continue;
      log_.push_back(
          Overwrite{static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(at), row[at]});
      row[at] = merged;
    }
    if (overlap < glyphRow.size()) row.append(glyphRow.substr(overlap));
  }
  previousWidth_ = glyphWidth_;
}

void LineBuilder::truncateTo(std::size_t characters) {
  if (characters >= joined_.size()) return;
  const Joined state = joined_[characters];
  while (log_.size() > state.overwrites) {
    const Overwrite& o = log_.back();
    if (o.previous == kInserted) {
      rows_[o.row].erase(0, o.column);
    } else {
      rows_[o.row][o.column] = o.previous;
    }
    log_.pop_back();
  }
  const std::size_t height = rows_.size();
  for (std::size_t r = 0; r < height; ++r) rows_[r].resize(rowLengths_[characters * height + r]);
  previousWidth_ = state.previousWidth;
  joined_.resize(characters);
  rowLengths_.resize(characters * height);
  input_.resize(characters);
}

}  // namespace banner
