// Joins glyphs onto a line as FIGlet 2.2.5 measures them, logging what it overwrites.
#include "line_builder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "join_rules.h"

namespace banner {

template <typename Cell>
LineBuilder<Cell>::LineBuilder(std::size_t height, const smush::Horizontal& settings,
                               bool rightToLeft, bool undoable, JoinPath path)
    : rows_(height),
      pairs_(settings),
      undo_(height, undoable),
      prepared_(height, rows_.laneCount(), rightToLeft, settings.mode == AxisMode::kFullSize),
      preparedJoins_(path == JoinPath::kPreparedWhereItApplies),
      rightToLeft_(rightToLeft),
      fullSize_(settings.mode == AxisMode::kFullSize),
      glyph_(height, GlyphRow{nullptr, 0, 0, 0}),
      gaps_(height, 0),
      mirrored_(rightToLeft ? height : 0),
      noGlyph_(height, FigFont::RowSpan{0, 0, 0, 0}) {}

template <typename Cell>
bool LineBuilder<Cell>::tryJoin(const FigFont& font, const Glyph* glyph, char32_t input,
                                std::size_t limit) {
  if (preparedJoins_ && rows_.uniform && glyph) {
    using Outcome = typename PreparedJoin<Cell>::Outcome;
    const Outcome joined = prepared_.join(rows_, pairs_, undo_, font, *glyph, input, limit);
    if (joined != Outcome::kGeneral) return joined == Outcome::kJoined;
  }
  const std::size_t overlap = overlapFor(font, glyph);
  if (longestAfter(overlap) > limit) return false;
  join(overlap, input);
  return true;
}

template <typename Cell>
auto LineBuilder<Cell>::joinKnown(const FigFont& font,
                                  const std::array<const Glyph*, 128>& asciiGlyphs,
                                  std::u32string_view chars, std::size_t limit,
                                  std::size_t inputLimit) -> KnownJoins {
  if (!preparedJoins_ || !rows_.uniform) return {0, false};
  return prepared_.joinKnown(rows_, pairs_, undo_, font, asciiGlyphs, chars, limit, inputLimit);
}

template <typename Cell>
std::size_t LineBuilder<Cell>::overlapFor(const FigFont& font, const Glyph* glyph) {
  setUpGlyphRows(font, glyph);
  if (fullSize_) return 0;
  return rightToLeft_ ? measure<true>() : measure<false>();
}

template <typename Cell>
void LineBuilder<Cell>::setUpGlyphRows(const FigFont& font, const Glyph* glyph) {
  const std::size_t height = rows_.height();
  // Left to right, the glyph's rows are read where the font keeps them.
  fontCells_ = fontCells<Cell>(font);
  spans_ = glyph ? font.rowSpans(*glyph).data() : noGlyph_.data();
  std::uint32_t longest = 0;
  for (std::size_t r = 0; r < height; ++r) {
    const FigFont::RowSpan span = spans_[r];
    longest = std::max(longest, span.length);
    if (!rightToLeft_) continue;
    if (!glyph) {
      glyph_[r] = GlyphRow{nullptr, 0, 0, 0};
      continue;
    }
    const Cell* const cells = fontCells_ + span.offset;
    mirrored_[r].assign(std::make_reverse_iterator(cells + span.length),
                        std::make_reverse_iterator(cells));
    mirrored_[r].resize(mirroredRowSize<Cell>(span.length), Cell{0});
    glyph_[r] = GlyphRow{mirrored_[r].data(), span.length, span.trailingBlanks, span.leadingBlanks};
  }
  glyphWidth_ = spans_[0].length;
  glyphLongest_ = longest;
}

template <typename Cell>
template <bool kRightToLeft>
std::size_t LineBuilder<Cell>::measure() {
  const std::size_t height = rows_.height();
  // Members read into locals: the stores below would otherwise make the compiler
  // read them again on every row.
  const std::int32_t* const ends = rows_.visibleEnds();
  const Cell* const lineCells = rows_.cells();
  const std::size_t stride = rows_.stride();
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
    const std::int32_t visibleEnd = ends[r];
    // The line's last visible column; as FIGlet 2.2.5 reads it, a row with nothing
    // visible ends at its first column left to right, and just before it right to left.
    const std::ptrdiff_t lineEdge =
        visibleEnd > 0 ? static_cast<std::ptrdiff_t>(visibleEnd) - 1 : (kRightToLeft ? -1 : 0);
    // The glyph's first visible column; with none, its end (left to right) or its
    // last column (right to left, read from the glyph's right end).
    const std::ptrdiff_t glyphEdge = g.leading < g.size || !kRightToLeft
                                         ? static_cast<std::ptrdiff_t>(g.leading)
                                         : static_cast<std::ptrdiff_t>(g.size) - 1;
    const std::ptrdiff_t gap = glyphEdge + lineWidth - 1 - lineEdge;
    gaps[r] = gap;
    closest = std::min(closest, gap);
  }
  bool further = true;
  for (std::size_t r = 0; r < height && further; ++r) {
    if (gaps[r] != closest) continue;
    const GlyphRow g = glyphRow<kRightToLeft>(glyph, r);
    const char32_t glyphChar = g.leading < g.size ? g.cells[g.leading] : join_rules::kEnd;
    const auto visibleEnd = static_cast<std::uint32_t>(ends[r]);
    if (visibleEnd == 0 || glyphChar == join_rules::kEnd) {
      further = join_rules::nothingTouchedMovesOn<kRightToLeft>(visibleEnd, glyphChar);
      continue;
    }
    const char32_t lineChar = lineCells[r * stride + visibleEnd - 1];
    further = pairs_.pair<kRightToLeft>(lineChar, glyphChar, rows_.previousWidth, glyphWidth_) !=
              smush::kNoSmush;
  }
  return static_cast<std::size_t>(
      std::max<std::ptrdiff_t>(join_rules::overlapOf(closest, further, glyphWidth_), 0));
}

template <typename Cell>
void LineBuilder<Cell>::join(std::size_t overlap, char32_t input) {
  undo_.saveBeforeBlank(rows_, input);
  const bool logging = undo_.logs(rows_, overlap);
  rows_.input.push(input);
  if (rightToLeft_) {
    place<true>(overlap, logging);
  } else {
    place<false>(overlap, logging);
  }
  rows_.previousWidth = glyphWidth_;
}

template <typename Cell>
template <bool kRightToLeft>
void LineBuilder<Cell>::place(std::size_t overlap, bool logging) {
  const std::size_t height = rows_.height();
  const GlyphSource glyph = source();
  // Every row grows by at most its glyph row less the overlap; right to left, a
  // row shorter than the overlap becomes its glyph row. Room is made for exactly
  // that, once, before the rows are read into locals (see measure): a line held
  // to its limit then never takes twice the memory.
  const std::size_t needed = longestAfter(overlap);
  rows_.makeRoom(kRightToLeft ? std::max<std::size_t>(needed, glyphLongest_) : needed);
  bool inserted = false;
  struct Row {
    std::uint32_t length;
    std::uint32_t visibleEnd;
  };
  std::uint32_t* const lengths = rows_.lengths();
  std::int32_t* const ends = rows_.visibleEnds();
  const auto rowAt = [&](std::size_t r) noexcept {
    return Row{lengths[r], static_cast<std::uint32_t>(ends[r])};
  };
  const auto setRow = [&](std::size_t r, Row line) noexcept {
    lengths[r] = line.length;
    ends[r] = static_cast<std::int32_t>(line.visibleEnd);
  };
  Cell* const lineCells = rows_.cells();
  const std::size_t stride = rows_.stride();
  const std::ptrdiff_t lineWidth = static_cast<std::ptrdiff_t>(width());
  // Two passes, each with few values to hold: first the rows where the glyph's
  // visible characters reach into the line, then every row's new characters.
  for (std::size_t r = 0; r < height; ++r) {
    const GlyphRow g = glyphRow<kRightToLeft>(glyph, r);
    const std::size_t overlapped = std::min<std::size_t>(overlap, g.size);
    Row line = rowAt(r);
    const bool inserts = kRightToLeft && overlapped > line.length;
    if (g.leading >= overlapped && !inserts) continue;
    Cell* const cells = lineCells + r * stride;
    // Right to left, a row shorter than the overlap reads as blanks on its far
    // side, so the glyph keeps those columns; left to right, the columns before
    // the line's start hold only the glyph's leading blanks, and they go (both
    // as FIGlet 2.2.5 lays them out, which reads past the row's end instead).
    if (inserts) {
      const std::size_t extra = overlapped - line.length;
      std::copy_backward(cells, cells + line.length, cells + line.length + extra);
      std::copy_n(g.cells, extra, cells);
      line.length = static_cast<std::uint32_t>(line.length + extra);
      if (line.visibleEnd > 0)
        line.visibleEnd = static_cast<std::uint32_t>(line.visibleEnd + extra);
      if (logging) undo_.logInsertion(r, extra);
      setRow(r, line);
      inserted = true;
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
      Cell& cell = cells[column];
      const char32_t lineChar = cell;
      const char32_t merged =
          lineChar == U' '
              ? glyphChar
              : pairs_.pair<kRightToLeft>(lineChar, glyphChar, rows_.previousWidth, glyphWidth_);
      if (merged == smush::kNoSmush || merged == lineChar) continue;
      if (logging) undo_.logOverwrite(r, static_cast<std::size_t>(column), lineChar);
      // One of the pair, or a rule's "|", "Y" or "X": a Cell holds it.
      cell = static_cast<Cell>(merged);
    }
  }
  std::uint32_t longest = rows_.longest;
  for (std::size_t r = 0; r < height; ++r) {
    const GlyphRow g = glyphRow<kRightToLeft>(glyph, r);
    Row line = rowAt(r);
    const std::uint32_t appendedAt = line.length;
    if (overlap < g.size) {
      copyRow(lineCells + r * stride + line.length, g.cells + overlap, g.size - overlap);
      line.length = static_cast<std::uint32_t>(line.length + g.size - overlap);
    }
    // The glyph's last visible character, wherever it landed, may end the row's
    // visible part; appended, it does (the common case, so it is tested first).
    if (g.leading < g.size) {
      const std::size_t last = g.size - 1 - g.trailing;
      if (last >= overlap) {
        line.visibleEnd = static_cast<std::uint32_t>(appendedAt + last - overlap + 1);
      } else {
        const std::ptrdiff_t base =
            (kRightToLeft ? static_cast<std::ptrdiff_t>(appendedAt) : lineWidth) -
            static_cast<std::ptrdiff_t>(overlap);
        const std::ptrdiff_t column = base + static_cast<std::ptrdiff_t>(last);
        if (column >= 0 && column < static_cast<std::ptrdiff_t>(line.length)) {
          line.visibleEnd = std::max(line.visibleEnd, static_cast<std::uint32_t>(column + 1));
        }
      }
    }
    setRow(r, line);
    longest = std::max(longest, line.length);
    if (line.length != lengths[0]) rows_.uniform = false;
  }
  rows_.longest = longest;
  if (inserted) rows_.uniform = false;
}

template <typename Cell>
bool LineBuilder<Cell>::truncateTo(std::size_t characters) {
  if (characters == 0) {
    clear();
    return true;
  }
  if (characters >= rows_.input.size()) return characters == rows_.input.size();
  return undo_.undoTo(rows_, characters);
}

template <typename Cell>
void LineBuilder<Cell>::clear() noexcept {
  rows_.clear();
  undo_.drop();
}

template class LineBuilder<char8_t>;
template class LineBuilder<char32_t>;

}  // namespace banner
