// Joins glyphs onto a line as FIGlet 2.2.5 measures them, logging what it overwrites.
#include "line_builder.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace banner {

namespace {

// FIGlet keeps rows as C strings: a position past a row's end reads as its terminator.
constexpr char32_t kEnd = 0;

}  // namespace

LineBuilder::LineBuilder(std::size_t height, const smush::Horizontal& settings, bool rightToLeft,
                         bool undoable)
    : settings_(settings),
      rightToLeft_(rightToLeft),
      undoable_(undoable),
      rows_(height, RowState{0, 0}),
      glyph_(height, GlyphRow{nullptr, 0, 0, 0}),
      gaps_(height, 0),
      mirrored_(rightToLeft ? height : 0),
      noGlyph_(height, FigFont::RowSpan{0, 0, 0, 0}) {}

namespace {

// Copies a glyph row's characters. Rows are short (a few to a few dozen
// characters), so fixed-size moves that overlap in the middle replace a call to
// memmove for most of them.
inline void copyCells(char32_t* to, const char32_t* from, std::size_t n) noexcept {
  constexpr std::size_t kCell = sizeof(char32_t);
  if (n <= 1) {
    if (n == 1) to[0] = from[0];
  } else if (n <= 4) {
    std::memcpy(to, from, 2 * kCell);
    std::memcpy(to + n - 2, from + n - 2, 2 * kCell);
  } else if (n <= 8) {
    std::memcpy(to, from, 4 * kCell);
    std::memcpy(to + n - 4, from + n - 4, 4 * kCell);
  } else if (n <= 16) {
    std::memcpy(to, from, 8 * kCell);
    std::memcpy(to + n - 8, from + n - 8, 8 * kCell);
  } else {
    std::memcpy(to, from, n * kCell);
  }
}

}  // namespace

template <bool kRightToLeft>
[[gnu::always_inline]] inline char32_t LineBuilder::pair(char32_t lineChar,
                                                         char32_t glyphChar) const noexcept {
  if constexpr (kRightToLeft) {
    return smush::horizontalPair(glyphChar, lineChar, previousWidth_, glyphWidth_, settings_);
  } else {
    return smush::horizontalPair(lineChar, glyphChar, previousWidth_, glyphWidth_, settings_);
  }
}

std::size_t LineBuilder::overlapFor(const FigFont& font, const Glyph* glyph) {
  const std::size_t height = rows_.size();
  // Left to right, the glyph's rows are read where the font keeps them.
  fontCells_ = font.cells.data();
  spans_ = glyph ? font.rowSpans.data() + glyph->firstRow : noGlyph_.data();
  glyphLongest_ = 0;
  if (rightToLeft_) {
    for (std::size_t r = 0; r < height; ++r) {
      if (!glyph) {
        glyph_[r] = GlyphRow{nullptr, 0, 0, 0};
        continue;
      }
      const FigFont::RowSpan span = spans_[r];
      const char32_t* const cells = fontCells_ + span.offset;
      mirrored_[r].assign(std::make_reverse_iterator(cells + span.length),
                          std::make_reverse_iterator(cells));
      glyph_[r] =
          GlyphRow{mirrored_[r].data(), span.length, span.trailingBlanks, span.leadingBlanks};
      glyphLongest_ = std::max(glyphLongest_, span.length);
    }
    glyphWidth_ = glyph_[0].size;
  } else {
    glyphWidth_ = spans_[0].length;
    for (std::size_t r = 0; r < height; ++r) {
      glyphLongest_ = std::max(glyphLongest_, spans_[r].length);
    }
  }
  if (settings_.mode == AxisMode::kFullSize) return 0;
  return rightToLeft_ ? measure<true>() : measure<false>();
}

template <bool kRightToLeft>
std::size_t LineBuilder::measure() {
  const std::size_t height = rows_.size();
  // Members read into locals: the stores below would otherwise make the compiler
  // read them again on every row.
  const RowState* const rows = rows_.data();
  const char32_t* const lineCells = cells_.data();
  const std::size_t stride = stride_;
  std::ptrdiff_t* const gaps = gaps_.data();
  const GlyphSource glyph = source();
  // Per row, the gap between the line's last visible character and the glyph's
  // first one; the closest rows then move one column further if their touching
  // pair smushes (or nothing touches). Only the closest rows can decide, so only
  // their pairs are tested.
  const std::ptrdiff_t lineWidth = static_cast<std::ptrdiff_t>(width());
  std::ptrdiff_t closest = PTRDIFF_MAX;
  for (std::size_t r = 0; r < height; ++r) {
    const GlyphRow g = glyphRow<kRightToLeft>(glyph, r);
    const std::uint32_t visibleEnd = rows[r].visibleEnd;
    // The line's last visible column; as FIGlet 2.2.5 reads it, a row with nothing
    // visible ends at its first column left to right, and just before it right to left.
    const std::ptrdiff_t lineEdge =
        visibleEnd > 0 ? static_cast<std::ptrdiff_t>(visibleEnd) - 1 : (kRightToLeft ? -1 : 0);
    // The glyph's first visible column; with none, its end (left to right) or its
    // last column (right to left, read from the glyph's right end).
    const std::ptrdiff_t glyphEdge = g.leading < g.size || !kRightToLeft
                                         ? static_cast<std::ptrdiff_t>(g.leading)
                                         : static_cast<std::ptrdiff_t>(g.size) - 1;
    gaps[r] = glyphEdge + lineWidth - 1 - lineEdge;
    closest = std::min(closest, gaps[r]);
  }
  bool further = true;
  for (std::size_t r = 0; r < height && further; ++r) {
    if (gaps[r] != closest) continue;
    const GlyphRow g = glyphRow<kRightToLeft>(glyph, r);
    const std::uint32_t visibleEnd = rows[r].visibleEnd;
    const bool lineVisible = visibleEnd > 0;
    const bool glyphVisible = g.leading < g.size;
    const char32_t lineChar = lineVisible ? lineCells[r * stride + visibleEnd - 1] : kEnd;
    const char32_t glyphChar = glyphVisible ? g.cells[g.leading] : kEnd;
    if constexpr (!kRightToLeft) {
      further = !lineVisible ||
                (glyphVisible && pair<kRightToLeft>(lineChar, glyphChar) != smush::kNoSmush);
    } else {
      further = !glyphVisible ||
                (lineVisible && pair<kRightToLeft>(lineChar, glyphChar) != smush::kNoSmush);
    }
  }
  const std::ptrdiff_t overlap =
      std::min(static_cast<std::ptrdiff_t>(glyphWidth_), closest + (further ? 1 : 0));
  return static_cast<std::size_t>(std::max<std::ptrdiff_t>(overlap, 0));
}

void LineBuilder::growStride(std::size_t needed) {
  // A power of two: growth doubles, and a row held to 65,535 columns takes 65,536.
  const std::size_t stride = std::bit_ceil(std::max(needed, std::size_t{64}));
  std::vector<char32_t> cells(stride * rows_.size());
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    std::copy_n(cells_.data() + r * stride_, rows_[r].length, cells.data() + r * stride);
  }
  cells_ = std::move(cells);
  stride_ = stride;
}

void LineBuilder::join(std::size_t overlap, char32_t input) {
  // A wrap breaks the line before a blank that ends a word: keep the line as it is now.
  if (undoable_ && input == U' ' && !input_.empty() && input_.back() != U' ') {
    snapshot_ = Snapshot{input_.size(), previousWidth_};
    hasSnapshot_ = true;
    savedRows_.assign(rows_.begin(), rows_.end());
    log_.clear();
  }
  const bool logging = hasSnapshot_;
  input_.push_back(input);
  if (rightToLeft_) {
    place<true>(overlap, logging);
  } else {
    place<false>(overlap, logging);
  }
  previousWidth_ = glyphWidth_;
}

template <bool kRightToLeft>
void LineBuilder::place(std::size_t overlap, bool logging) {
  const std::size_t height = rows_.size();
  const GlyphSource glyph = source();
  // Every row grows by at most its glyph row less the overlap; right to left, a
  // row shorter than the overlap becomes its glyph row. Room is made for exactly
  // that, once, before the rows are read into locals (see measure): a line held
  // to its limit then never takes twice the memory.
  const std::size_t needed = longestAfter(overlap);
  ensureStride(kRightToLeft ? std::max<std::size_t>(needed, glyphLongest_) : needed);
  std::uint32_t longest = longest_;
  RowState* const rows = rows_.data();
  char32_t* const lineCells = cells_.data();
  const std::size_t stride = stride_;
  const std::ptrdiff_t lineWidth = static_cast<std::ptrdiff_t>(width());
  for (std::size_t r = 0; r < height; ++r) {
    // A row logs at most its length; checked per row, the log stays near its bound.
    if (logging && log_.size() >= kMaxUndoEntries) {
      logging = false;
      dropSnapshot();
    }
    RowState line = rows[r];
    const GlyphRow g = glyphRow<kRightToLeft>(glyph, r);
    char32_t* const cells = lineCells + r * stride;
    const std::size_t overlapped = std::min<std::size_t>(overlap, g.size);
    // Right to left, a row shorter than the overlap reads as blanks on its far
    // side, so the glyph keeps those columns; left to right, the columns before
    // the line's start hold only the glyph's leading blanks, and they go (both
    // as FIGlet 2.2.5 lays them out, which reads past the row's end instead).
    if (kRightToLeft && overlapped > line.length) {
      const std::size_t extra = overlapped - line.length;
      std::copy_backward(cells, cells + line.length, cells + line.length + extra);
      std::copy_n(g.cells, extra, cells);
      line.length = static_cast<std::uint32_t>(line.length + extra);
      if (line.visibleEnd > 0)
        line.visibleEnd = static_cast<std::uint32_t>(line.visibleEnd + extra);
      if (logging) {
        log_.push_back(
            Overwrite{static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(extra), kInserted});
      }
    }
    const std::ptrdiff_t base =
        (kRightToLeft ? static_cast<std::ptrdiff_t>(line.length) : lineWidth) -
        static_cast<std::ptrdiff_t>(overlap);
    // The glyph's leading blanks give way to whatever the line has there.
    for (std::size_t k = g.leading; k < overlapped; ++k) {
      const char32_t glyphChar = g.cells[k];
      if (glyphChar == U' ') continue;
      const std::ptrdiff_t column = base + static_cast<std::ptrdiff_t>(k);
      if (column < 0 || column >= static_cast<std::ptrdiff_t>(line.length)) continue;
      char32_t& cell = cells[column];
      const char32_t merged = cell == U' ' ? glyphChar : pair<kRightToLeft>(cell, glyphChar);
      if (merged == smush::kNoSmush || merged == cell) continue;
      if (logging) {
        log_.push_back(
            Overwrite{static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(column), cell});
      }
      cell = merged;
    }
    const std::uint32_t appendedAt = line.length;
    if (overlap < g.size) {
      copyCells(cells + line.length, g.cells + overlap, g.size - overlap);
      line.length = static_cast<std::uint32_t>(line.length + g.size - overlap);
    }
    // The glyph's last visible character, wherever it landed, may end the row's
    // visible part; appended, it does (the common case, so it is tested first).
    const std::size_t last = g.size - 1 - g.trailing;
    if (!kRightToLeft && g.leading < g.size && last >= overlap) {
      line.visibleEnd = static_cast<std::uint32_t>(appendedAt + last - overlap + 1);
    } else if (g.leading < g.size) {
      const std::ptrdiff_t column = last >= overlap
                                        ? static_cast<std::ptrdiff_t>(appendedAt + last - overlap)
                                        : base + static_cast<std::ptrdiff_t>(last);
      if (column >= 0 && column < static_cast<std::ptrdiff_t>(line.length)) {
        line.visibleEnd = std::max(line.visibleEnd, static_cast<std::uint32_t>(column + 1));
      }
    }
    rows[r] = line;
    longest = std::max(longest, line.length);
  }
  longest_ = longest;
}

bool LineBuilder::truncateTo(std::size_t characters) {
  if (characters == 0) {
    clear();
    return true;
  }
  if (characters >= input_.size()) return characters == input_.size();
  if (!hasSnapshot_ || snapshot_.characters != characters) return false;
  while (!log_.empty()) {
    const Overwrite& o = log_.back();
    char32_t* const cells = rowData(o.row);
    if (o.previous == kInserted) {
      std::copy(cells + o.column, cells + rows_[o.row].length, cells);
      rows_[o.row].length -= o.column;
    } else {
      cells[o.column] = o.previous;
    }
    log_.pop_back();
  }
  std::copy(savedRows_.begin(), savedRows_.end(), rows_.begin());
  longest_ = 0;
  for (const RowState& row : rows_) longest_ = std::max(longest_, row.length);
  previousWidth_ = snapshot_.previousWidth;
  hasSnapshot_ = false;
  input_.resize(characters);
  return true;
}

void LineBuilder::clear() {
  std::fill(rows_.begin(), rows_.end(), RowState{0, 0});
  longest_ = 0;
  input_.clear();
  dropSnapshot();
}

}  // namespace banner
