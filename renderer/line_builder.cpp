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

LineBuilder::LineBuilder(std::size_t height, const smush::Horizontal& settings, bool rightToLeft,
                         bool undoable)
    : settings_(settings),
      rightToLeft_(rightToLeft),
      undoable_(undoable),
      lengths_(height, 0),
      glyphRows_(height),
      mirrored_(rightToLeft ? height : 0) {}

char32_t LineBuilder::pair(char32_t lineChar, char32_t glyphChar) const noexcept {
  return rightToLeft_
             ? smush::horizontalPair(glyphChar, lineChar, previousWidth_, glyphWidth_, settings_)
             : smush::horizontalPair(lineChar, glyphChar, previousWidth_, glyphWidth_, settings_);
}

std::size_t LineBuilder::overlapFor(const FigFont& font, const Glyph* glyph) {
  const std::size_t height = lengths_.size();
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
    const std::u32string_view line = row(r);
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

void LineBuilder::reserveColumns(std::size_t extra) {
  const std::size_t longest = *std::max_element(lengths_.begin(), lengths_.end());
  if (longest + extra <= stride_) return;
  const std::size_t stride = std::max({longest + extra, stride_ * 2, std::size_t{64}});
  std::vector<char32_t> cells(stride * lengths_.size());
  for (std::size_t r = 0; r < lengths_.size(); ++r) {
    std::copy_n(cells_.data() + r * stride_, lengths_[r], cells.data() + r * stride);
  }
  cells_ = std::move(cells);
  stride_ = stride;
}

void LineBuilder::join(std::size_t overlap, char32_t input) {
  const std::size_t height = lengths_.size();
  if (undoable_ || joined_.empty()) {
    joined_.push_back(Joined{log_.size(), previousWidth_});
    rowLengths_.insert(rowLengths_.end(), lengths_.begin(), lengths_.end());
  }
  input_.push_back(input);
  std::size_t widest = 0;
  for (const std::u32string_view glyphRow : glyphRows_) widest = std::max(widest, glyphRow.size());
  reserveColumns(widest);
  const std::ptrdiff_t lineWidth = static_cast<std::ptrdiff_t>(width());
  for (std::size_t r = 0; r < height; ++r) {
    char32_t* const cells = rowData(r);
    std::uint32_t& length = lengths_[r];
    const std::u32string_view glyphRow = glyphRows_[r];
    const std::size_t overlapped = std::min(overlap, glyphRow.size());
    // Right to left, a row shorter than the overlap reads as blanks on its far
    // side, so the glyph keeps those columns; left to right, the columns before
    // the line's start hold only the glyph's leading blanks, and they go (both
    // as FIGlet 2.2.5 lays them out, which reads past the row's end instead).
    if (rightToLeft_ && overlapped > length) {
      const std::size_t extra = overlapped - length;
      std::copy_backward(cells, cells + length, cells + length + extra);
      std::copy_n(glyphRow.data(), extra, cells);
      length = static_cast<std::uint32_t>(length + extra);
      log_.push_back(
          Overwrite{static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(extra), kInserted});
    }
    const std::ptrdiff_t end = rightToLeft_ ? static_cast<std::ptrdiff_t>(length) : lineWidth;
    for (std::size_t k = 0; k < overlapped; ++k) {
      // A blank gives way to the other character, whichever side it is on.
      if (glyphRow[k] == U' ') continue;
      const std::ptrdiff_t column =
          end - static_cast<std::ptrdiff_t>(overlap) + static_cast<std::ptrdiff_t>(k);
      if (column < 0 || column >= static_cast<std::ptrdiff_t>(length)) continue;
      char32_t& cell = cells[column];
      const char32_t merged = cell == U' ' ? glyphRow[k] : pair(cell, glyphRow[k]);
      if (merged == smush::kNoSmush || merged == cell) continue;
      if (undoable_) {
        log_.push_back(
            Overwrite{static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(column), cell});
      }
      cell = merged;
    }
    for (std::size_t k = overlap; k < glyphRow.size(); ++k) cells[length++] = glyphRow[k];
  }
  previousWidth_ = glyphWidth_;
}

void LineBuilder::truncateTo(std::size_t characters) {
  if (characters >= joined_.size()) return;
  const Joined state = joined_[characters];
  while (log_.size() > state.overwrites) {
    const Overwrite& o = log_.back();
    char32_t* const cells = rowData(o.row);
    if (o.previous == kInserted) {
      std::copy(cells + o.column, cells + lengths_[o.row], cells);
      lengths_[o.row] -= o.column;
    } else {
      cells[o.column] = o.previous;
    }
    log_.pop_back();
  }
  const std::size_t height = lengths_.size();
  std::copy_n(rowLengths_.begin() + static_cast<std::ptrdiff_t>(characters * height), height,
              lengths_.begin());
  previousWidth_ = state.previousWidth;
  joined_.resize(characters);
  rowLengths_.resize(characters * height);
  input_.resize(characters);
}

}  // namespace banner
