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
      visibleEnds_(height, 0),
      glyphRows_(height),
      glyphLeading_(height, 0),
      glyphTrailing_(height, 0),
      mirrored_(rightToLeft ? height : 0) {}

char32_t LineBuilder::pair(char32_t lineChar, char32_t glyphChar) const noexcept {
  return rightToLeft_
             ? smush::horizontalPair(glyphChar, lineChar, previousWidth_, glyphWidth_, settings_)
             : smush::horizontalPair(lineChar, glyphChar, previousWidth_, glyphWidth_, settings_);
}

std::size_t LineBuilder::overlapFor(const FigFont& font, const Glyph* glyph) {
  const std::size_t height = lengths_.size();
  glyphWidest_ = 0;
  for (std::size_t r = 0; r < height; ++r) {
    if (!glyph) {
      glyphRows_[r] = {};
      glyphLeading_[r] = glyphTrailing_[r] = 0;
      continue;
    }
    const FigFont::RowSpan span = font.rowSpans[glyph->firstRow + r];
    std::u32string_view row = font.row(*glyph, r);
    glyphLeading_[r] = span.leadingBlanks;
    glyphTrailing_[r] = span.trailingBlanks;
    if (rightToLeft_) {
      mirrored_[r].assign(row.rbegin(), row.rend());
      row = mirrored_[r];
      std::swap(glyphLeading_[r], glyphTrailing_[r]);
    }
    glyphRows_[r] = row;
    glyphWidest_ = std::max(glyphWidest_, row.size());
  }
  glyphWidth_ = glyphRows_.front().size();
  if (settings_.mode == AxisMode::kFullSize) return 0;

  const std::ptrdiff_t lineWidth = static_cast<std::ptrdiff_t>(width());
  std::ptrdiff_t overlap = static_cast<std::ptrdiff_t>(glyphWidth_);
  for (std::size_t r = 0; r < height && overlap > 0; ++r) {
    const std::ptrdiff_t glyphSize = static_cast<std::ptrdiff_t>(glyphRows_[r].size());
    // The line's last visible column; -1 when it has none. As FIGlet 2.2.5 reads
    // it, a row with nothing visible ends at its first column left to right, and
    // just before it right to left.
    const std::uint32_t visibleEnd = visibleEnds_[r];
    const bool lineVisible = visibleEnd > 0;
    const char32_t lineChar = lineVisible ? cells_[r * stride_ + visibleEnd - 1] : kEnd;
    std::ptrdiff_t lineEdge = static_cast<std::ptrdiff_t>(visibleEnd) - 1;
    if (!lineVisible) lineEdge = rightToLeft_ ? -1 : 0;

    // The glyph's first visible column; with none, its end (left to right) or its
    // last column (right to left, read from the glyph's right end).
    std::ptrdiff_t glyphEdge = glyphLeading_[r];
    const bool glyphVisible = glyphEdge < glyphSize;
    const char32_t glyphChar = glyphVisible ? glyphRows_[r][glyphLeading_[r]] : kEnd;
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
  if (longest_ + extra <= stride_) return;
  const std::size_t stride = std::max({longest_ + extra, stride_ * 2, std::size_t{64}});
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
    rowLengths_.insert(rowLengths_.end(), visibleEnds_.begin(), visibleEnds_.end());
  }
  input_.push_back(input);
  reserveColumns(glyphWidest_);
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
      if (visibleEnds_[r] > 0)
        visibleEnds_[r] = static_cast<std::uint32_t>(visibleEnds_[r] + extra);
      log_.push_back(
          Overwrite{static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(extra), kInserted});
    }
    const std::ptrdiff_t end = rightToLeft_ ? static_cast<std::ptrdiff_t>(length) : lineWidth;
    // The glyph's leading blanks give way to whatever the line has there.
    for (std::size_t k = glyphLeading_[r]; k < overlapped; ++k) {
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
    const std::uint32_t appendedAt = length;
    std::copy(glyphRow.begin() + static_cast<std::ptrdiff_t>(std::min(overlap, glyphRow.size())),
              glyphRow.end(), cells + length);
    if (overlap < glyphRow.size()) {
      length = static_cast<std::uint32_t>(length + glyphRow.size() - overlap);
    }
    longest_ = std::max<std::size_t>(longest_, length);
    // The glyph's last visible character, wherever it landed, may end the row's visible part.
    if (glyphLeading_[r] < glyphRow.size()) {
      const std::size_t last = glyphRow.size() - 1 - glyphTrailing_[r];
      const std::ptrdiff_t column =
          last >= overlap
              ? static_cast<std::ptrdiff_t>(appendedAt + last - overlap)
              : end - static_cast<std::ptrdiff_t>(overlap) + static_cast<std::ptrdiff_t>(last);
      if (column >= 0 && column < static_cast<std::ptrdiff_t>(length)) {
        visibleEnds_[r] = std::max(visibleEnds_[r], static_cast<std::uint32_t>(column + 1));
      }
    }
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
  const auto saved = rowLengths_.begin() + static_cast<std::ptrdiff_t>(characters * height * 2);
  std::copy_n(saved, height, lengths_.begin());
  std::copy_n(saved + static_cast<std::ptrdiff_t>(height), height, visibleEnds_.begin());
  previousWidth_ = state.previousWidth;
  joined_.resize(characters);
  rowLengths_.resize(characters * height * 2);
  input_.resize(characters);
}

}  // namespace banner
