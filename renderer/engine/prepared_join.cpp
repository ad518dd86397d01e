// Joins prepared glyphs onto a uniform line, a group of rows at a time, as the general join would.
#include "prepared_join.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <span>
#include <type_traits>

#include "join_rules.h"
#include "lanes.h"

namespace banner {

namespace {

// A prepared row's visible end for a row with nothing visible, and for padding:
// added to any place on a line, it stays below every visible end.
constexpr std::int32_t kNoVisibleEnd = INT32_MIN / 2;
// A padding row's edge: its gap is never the smallest.
constexpr std::int32_t kNoEdge = INT32_MAX / 2;

// The smallest gap between a line and a glyph over their rows, and the rows that
// have it as bits.
struct ClosestRows {
  std::int32_t gap;
  std::uint64_t rows;
};

// Per row, gap = edge + width - reach, where the reach is the row's visible end;
// left to right a row with nothing visible reaches 1 (FIGlet 2.2.5's reading), so
// there the end 0 counts as 1.
template <bool kRightToLeft>
[[gnu::always_inline]] inline lanes::Int32x4 gapsAt(const std::int32_t* edges,
                                                    const std::int32_t* ends,
                                                    lanes::Int32x4 width) noexcept {
  const lanes::Int32x4 end = lanes::load(ends);
  if constexpr (kRightToLeft) {
    return lanes::load(edges) + (width - end);
  } else {
    // A comparison's lanes are -1 where it holds.
    return lanes::load(edges) + (width - (end - (end == lanes::splat(0))));
  }
}

// The smallest gap, exact when it is below 32767 (a glyph is never that wide).
// `lanes` is a multiple of lanes::kLanes, at most 64; glyphs of up to eight rows,
// nearly every font's, take the straight way.
template <bool kRightToLeft>
[[gnu::always_inline]] inline ClosestRows closestRows(const std::int32_t* edges,
                                                      const std::int32_t* ends, std::size_t lanes,
                                                      std::uint32_t lineWidth) noexcept {
  constexpr std::size_t k = lanes::kLanes;
  const lanes::Int32x4 width = lanes::splat(static_cast<std::int32_t>(lineWidth));
  if (lanes == k) {
    const lanes::Int32x4 gaps = gapsAt<kRightToLeft>(edges, ends, width);
    const lanes::Least least = lanes::leastOfEight(gaps, gaps);
    return {least.value, least.lanes & 0xFu};
  }
  if (lanes == 2 * k) {
    const lanes::Least least = lanes::leastOfEight(
        gapsAt<kRightToLeft>(edges, ends, width), gapsAt<kRightToLeft>(edges + k, ends + k, width));
    return {least.value, least.lanes};
  }
  lanes::Int32x4 smallest = gapsAt<kRightToLeft>(edges, ends, width);
  for (std::size_t i = k; i < lanes; i += k) {
    smallest = lanes::min(smallest, gapsAt<kRightToLeft>(edges + i, ends + i, width));
  }
  const lanes::Int32x4 least = lanes::smallestEverywhere(smallest);
  std::uint64_t rows = 0;
  for (std::size_t i = 0; i < lanes; i += k) {
    rows |= std::uint64_t{lanes::bits(gapsAt<kRightToLeft>(edges + i, ends + i, width) == least)}
            << i;
  }
  return {least[0], rows};
}

// Whether each of `rows` (as bits, of one or two groups of lanes) has a gap above
// `closest`: then the rows that a KnownPair answers for are the closest alone.
template <bool kRightToLeft, std::size_t kLaneGroups>
[[gnu::always_inline]] inline bool gapsAbove(const std::int32_t* edges, const std::int32_t* ends,
                                             std::uint32_t lineWidth, std::int32_t closest,
                                             unsigned rows) noexcept {
  static_assert(kLaneGroups == 1 || kLaneGroups == 2);
  if (rows == 0) return true;
  const lanes::Int32x4 width = lanes::splat(static_cast<std::int32_t>(lineWidth));
  const lanes::Int32x4 limit = lanes::splat(closest);
  unsigned near = lanes::bits(gapsAt<kRightToLeft>(edges, ends, width) <= limit);
  if constexpr (kLaneGroups == 2) {
    constexpr std::size_t k = lanes::kLanes;
    near |= lanes::bits(gapsAt<kRightToLeft>(edges + k, ends + k, width) <= limit) << k;
  }
  return (near & rows) == 0;
}

}  // namespace

template <typename Cell>
PreparedJoin<Cell>::PreparedJoin(std::size_t height, std::size_t laneCount, bool rightToLeft,
                                 bool fullSize)
    : height_(height),
      laneCount_(laneCount),
      rightToLeft_(rightToLeft),
      fullSize_(fullSize),
      smushed_(std::max(height, kMostKnownRows)) {
  asciiIndex_.fill(-1);
}

template <typename Cell>
auto PreparedJoin<Cell>::startRun(LineRows<Cell>& line, PairTest& pairs,
                                  LineUndo<Cell>& undo) const noexcept -> Run {
  return Run{line,
             pairs,
             undo,
             line.cells(),
             line.stride(),
             line.width(),
             line.longest,
             line.previousWidth,
             pairs.memo(),
             pairs.memo() ? static_cast<std::uint32_t>(PairTest::kMemoChars) : 0u,
             pairs.narrowBelow(),
             kNoPrevious,
             knownPairs_.get(),
             measuresBeforeKnown_};
}

template <typename Cell>
void PreparedJoin<Cell>::endRun(const Run& run) noexcept {
  run.line.longest = run.longest;
  run.line.previousWidth = run.previousWidth;
  measuresBeforeKnown_ = run.untilKnown;
}

template <typename Cell>
inline auto PreparedJoin<Cell>::prepared(const FigFont& font, const Glyph& glyph)
    -> const PreparedGlyph* {
  if (&font != font_) startFont(font);
  const std::span<const Glyph> glyphs = font.glyphs();
  if (&glyph < glyphs.data() || &glyph >= glyphs.data() + glyphs.size()) return nullptr;
  const std::int32_t index = index_[static_cast<std::size_t>(&glyph - glyphs.data())];
  if (index >= 0) return &glyphs_[static_cast<std::size_t>(index)];
  if (index == kUneven) return nullptr;
  return prepare(font, glyph);
}

template <typename Cell>
void PreparedJoin<Cell>::startFont(const FigFont& font) {
  font_ = &font;
  index_.assign(font.glyphs().size(), -1);
  asciiIndex_.fill(-1);
  glyphs_.clear();
  rows_.clear();
  lanes_.clear();
  // Room for the glyphs of a short banner at once.
  constexpr std::size_t kGlyphsAtFirst = 24;
  glyphs_.reserve(kGlyphsAtFirst);
  rows_.reserve(kGlyphsAtFirst * height_);
  lanes_.reserve(kGlyphsAtFirst * kLaneArrays * laneCount_);
  mirroredBlocks_.clear();
  if (knownPairs_) std::fill_n(knownPairs_.get(), kKnownPairs, KnownPair{});
}

template <typename Cell>
auto PreparedJoin<Cell>::prepare(const FigFont& font, const Glyph& glyph) -> const PreparedGlyph* {
  std::int32_t& index = index_[static_cast<std::size_t>(&glyph - font.glyphs().data())];
  const std::size_t height = height_;
  if (height > kMostRows) return nullptr;
  const FigFont::RowSpan* const spans = font.rowSpans(glyph).data();
  bool even = spans[0].length <= kWidestPrepared;
  for (std::size_t r = 0; r < height; ++r) even = even && spans[r].length == spans[0].length;
  if (!even) {
    index = kUneven;
    return nullptr;
  }
  const Cell* const cells = fontCells<Cell>(font);
  PreparedGlyph result{static_cast<std::uint32_t>(rows_.size()),
                       static_cast<std::uint32_t>(lanes_.size()), spans[0].length, 0, 0};
  // The glyph's lanes: its edges, then its ends, then its first characters.
  const std::size_t lanes = laneCount_;
  lanes_.resize(lanes_.size() + kLaneArrays * lanes);
  std::int32_t* const edges = lanes_.data() + result.firstLane;
  std::int32_t* const ends = edges + lanes;
  std::int32_t* const firsts = ends + lanes;
  // Right to left, the rows are mirrored into a block of their own, which stays
  // where it is as more glyphs are prepared.
  const std::size_t mirroredStride = mirroredRowSize<Cell>(spans[0].length);
  Cell* mirrored = nullptr;
  if (rightToLeft_) {
    mirroredBlocks_.push_back(std::make_unique<Cell[]>(height * mirroredStride));
    mirrored = mirroredBlocks_.back().get();
  }
  for (std::size_t r = 0; r < height; ++r) {
    const FigFont::RowSpan span = spans[r];
    PreparedRow row{cells + span.offset, span.length, span.leadingBlanks};
    std::uint32_t trailing = span.trailingBlanks;
    if (rightToLeft_) {
      Cell* const rowCells = mirrored + r * mirroredStride;
      std::reverse_copy(row.cells, row.cells + span.length, rowCells);
      row.cells = rowCells;
      std::swap(row.leading, trailing);
    }
    const bool visible = row.leading < row.size;
    const std::uint32_t visibleEnd = visible ? row.size - trailing : 0;
    rows_.push_back(row);
    firsts[r] = static_cast<std::int32_t>(visible ? row.cells[row.leading] : join_rules::kEnd);
    // As the general join measures it: with nothing visible, the row's end left to
    // right and its last column right to left.
    edges[r] = visible || !rightToLeft_ ? static_cast<std::int32_t>(row.leading)
                                        : static_cast<std::int32_t>(row.size) - 1;
    ends[r] = visible ? static_cast<std::int32_t>(visibleEnd) : kNoVisibleEnd;
  }
  for (std::size_t r = height; r < lanes; ++r) {
    edges[r] = kNoEdge;
    ends[r] = kNoVisibleEnd;
    firsts[r] = static_cast<std::int32_t>(join_rules::kEnd);
  }
  if (knownPairs_) markKnownRows(result);
  index = static_cast<std::int32_t>(glyphs_.size());
  glyphs_.push_back(result);
  return &glyphs_.back();
}

template <typename Cell>
void PreparedJoin<Cell>::markKnownRows(PreparedGlyph& glyph) const noexcept {
  const PreparedRow* const rows = rows_.data() + glyph.firstRow;
  const std::int32_t* const ends = lanes_.data() + glyph.firstLane + laneCount_;
  glyph.blankRows = 0;
  glyph.loneRows = 0;
  for (std::size_t r = 0; r < std::min(height_, kMostKnownRows); ++r) {
    const auto bit = static_cast<std::uint8_t>(1u << r);
    if (ends[r] == kNoVisibleEnd) {
      glyph.blankRows |= bit;
    } else if (ends[r] - static_cast<std::int32_t>(rows[r].leading) == 1) {
      glyph.loneRows |= bit;
    }
  }
}

template <typename Cell>
template <typename Join>
inline auto PreparedJoin<Cell>::withFixedLanes(Join join) {
  // The byte engine's common heights are taken with their number of lanes fixed.
  const std::size_t groups = sizeof(Cell) == 1 ? laneCount_ / lanes::kLanes : 0;
  using OneGroup = std::integral_constant<std::size_t, 1>;
  using TwoGroups = std::integral_constant<std::size_t, 2>;
  using AnyGroups = std::integral_constant<std::size_t, 0>;
  if (rightToLeft_) {
    if (groups == 1) return join(std::true_type{}, OneGroup{});
    if (groups == 2) return join(std::true_type{}, TwoGroups{});
    return join(std::true_type{}, AnyGroups{});
  }
  if (groups == 1) return join(std::false_type{}, OneGroup{});
  if (groups == 2) return join(std::false_type{}, TwoGroups{});
  return join(std::false_type{}, AnyGroups{});
}

template <typename Cell>
auto PreparedJoin<Cell>::join(LineRows<Cell>& line, PairTest& pairs, LineUndo<Cell>& undo,
                              const FigFont& font, const Glyph& glyph, char32_t input,
                              std::size_t limit) -> Outcome {
  const PreparedGlyph* const prepared = this->prepared(font, glyph);
  if (prepared == nullptr) return Outcome::kGeneral;
  return withFixedLanes([&](auto rightToLeft, auto groups) {
    return joinOne<rightToLeft(), groups()>(line, pairs, undo, *prepared, input, limit);
  });
}

template <typename Cell>
template <bool kRightToLeft, std::size_t kLaneGroups>
auto PreparedJoin<Cell>::joinOne(LineRows<Cell>& line, PairTest& pairs, LineUndo<Cell>& undo,
                                 const PreparedGlyph& glyph, char32_t input, std::size_t limit)
    -> Outcome {
  Run run = startRun(line, pairs, undo);
  const Outcome joined = joinGlyph<kRightToLeft, kLaneGroups>(run, glyph, input, limit);
  endRun(run);
  return joined;
}

template <typename Cell>
auto PreparedJoin<Cell>::joinKnown(LineRows<Cell>& line, PairTest& pairs, LineUndo<Cell>& undo,
                                   const FigFont& font,
                                   const std::array<const Glyph*, 128>& asciiGlyphs,
                                   std::u32string_view chars, std::size_t limit,
                                   std::size_t inputLimit) -> KnownJoins {
  if (&font != font_) startFont(font);
  return withFixedLanes([&](auto rightToLeft, auto groups) {
    return joinKnownIn<rightToLeft(), groups()>(line, pairs, undo, font, asciiGlyphs, chars, limit,
                                                inputLimit);
  });
}

template <typename Cell>
template <bool kRightToLeft, std::size_t kLaneGroups>
auto PreparedJoin<Cell>::joinKnownIn(LineRows<Cell>& line, PairTest& pairs, LineUndo<Cell>& undo,
                                     const FigFont& font,
                                     const std::array<const Glyph*, 128>& asciiGlyphs,
                                     std::u32string_view chars, std::size_t limit,
                                     std::size_t inputLimit) -> KnownJoins {
  const Glyph* const glyphs = font.glyphs().data();
  const std::int32_t* const index = index_.data();
  Run run = startRun(line, pairs, undo);
  KnownJoins result{0, false};
  for (; result.joined < chars.size(); ++result.joined) {
    const char32_t c = chars[result.joined];
    if (c >= asciiGlyphs.size()) break;
    std::int32_t k = asciiIndex_[c];
    if (k < 0) {
      const Glyph* const glyph = asciiGlyphs[c];
      if (glyph == nullptr) break;
      k = index[static_cast<std::size_t>(glyph - glyphs)];
      if (k < 0) break;
      asciiIndex_[c] = k;
    }
    const Outcome joined = line.input.size() < inputLimit
                               ? joinGlyph<kRightToLeft, kLaneGroups>(
                                     run, glyphs_[static_cast<std::size_t>(k)], c, limit)
                               : Outcome::kNoRoom;
    if (joined != Outcome::kJoined) {
      result.noRoom = joined == Outcome::kNoRoom;
      break;
    }
  }
  endRun(run);
  return result;
}

template <typename Cell>
template <bool kRightToLeft, std::size_t kLaneGroups>
auto PreparedJoin<Cell>::joinGlyph(Run& run, const PreparedGlyph& glyph, char32_t input,
                                   std::size_t limit) -> Outcome {
  std::uint64_t smushed = 0;
  const std::size_t overlap =
      fullSize_ ? 0 : measure<kRightToLeft, kLaneGroups>(run, glyph, smushed);
  const std::size_t width = glyph.width;
  const std::size_t needed = std::size_t{run.longest} + width - std::min(overlap, width);
  if (needed > limit) return Outcome::kNoRoom;
  // Right to left, rows shorter than the overlap would take characters before
  // their start: the general join does that.
  if (kRightToLeft && overlap > run.width) return Outcome::kGeneral;
  // Nothing is logged: the line is uniform (see LineUndo).
  if (input == U' ') {
    run.line.previousWidth = run.previousWidth;
    run.undo.saveBeforeBlank(run.line, input);
  }
  run.line.input.push(input);
  // Each row needs room for `needed` characters and the room past them.
  if (run.stride < needed + kRowSlack<Cell>) {
    run.line.makeRoom(needed);
    run.cells = run.line.cells();
    run.stride = run.line.stride();
  }
  place<kRightToLeft, kLaneGroups>(run, glyph, overlap, smushed);
  run.previousWidth = width;
  return Outcome::kJoined;
}

template <typename Cell>
template <bool kRightToLeft>
inline char32_t PreparedJoin<Cell>::pair(Run& run, char32_t lineChar, char32_t glyphChar,
                                         std::size_t glyphWidth, bool narrow) {
  const char32_t left = kRightToLeft ? glyphChar : lineChar;
  const char32_t right = kRightToLeft ? lineChar : glyphChar;
  // The memo has no answer for a pair with a blank (see PairTest): those, and
  // pairs not met yet, are asked of the pair test.
  if ((left | right) < run.memoChars) {
    const std::uint8_t memo = run.pairMemo[left * PairTest::kMemoChars + right];
    if (memo != 0) {
      if (narrow || memo == PairTest::kMemoNoSmush) return smush::kNoSmush;
      return static_cast<char32_t>(memo - 1);
    }
  }
  const char32_t merged =
      pairOutOfLine<kRightToLeft>(run.pairs, lineChar, glyphChar, run.previousWidth, glyphWidth);
  run.pairMemo = run.pairs.memo();
  run.memoChars = run.pairMemo ? static_cast<std::uint32_t>(PairTest::kMemoChars) : 0u;
  return merged;
}

template <typename Cell>
template <bool kRightToLeft>
char32_t PreparedJoin<Cell>::pairOutOfLine(PairTest& pairs, char32_t lineChar, char32_t glyphChar,
                                           std::size_t previousWidth, std::size_t glyphWidth) {
  return pairs.pair<kRightToLeft>(lineChar, glyphChar, previousWidth, glyphWidth);
}

template <typename Cell>
auto PreparedJoin<Cell>::makeKnownPairs() -> KnownPair* {
  knownPairs_ = std::make_unique<KnownPair[]>(kKnownPairs);
  for (PreparedGlyph& glyph : glyphs_) markKnownRows(glyph);
  return knownPairs_.get();
}

template <typename Cell>
template <bool kRightToLeft, std::size_t kLaneGroups>
std::size_t PreparedJoin<Cell>::measure(Run& run, const PreparedGlyph& glyph,
                                        std::uint64_t& smushed) {
  const std::int32_t* const edges = lanes_.data() + glyph.firstLane;
  const std::int32_t* const ends = run.line.visibleEnds();
  // Right after a glyph whose pair with this one was measured before, the answer
  // is known, unless a blank row of that glyph comes as close (see KnownPair):
  // prose meets the same pairs again and again.
  KnownPair* known = nullptr;
  std::uint32_t key = 0;
  unsigned previousBlankRows = 0;
  if constexpr (kLaneGroups != 0) {
    const auto index = static_cast<std::uint32_t>(&glyph - glyphs_.data());
    if (run.knownPairs == nullptr) {
      // Made now, used from the next join on: the glyph placed before had no rows marked.
      if (--run.untilKnown == 0) run.knownPairs = makeKnownPairs();
    } else if (run.previous != kNoPrevious && index < 0xFFFF) {
      // A key holds 16 bits of each index (see place).
      key = pairKey(run.previous, index);
      known = &knownPairSlot(run.knownPairs, run.previous, index);
      if (known->key == key && gapsAbove<kRightToLeft, kLaneGroups>(
                                   edges, ends, run.width, known->closest, known->checked)) {
        smushed = known->smushed;
        std::memcpy(smushed_.data(), &known->merged, sizeof known->merged);
        return known->overlap;
      }
      previousBlankRows = glyphs_[run.previous].blankRows;
    }
  }
  const auto remember = [&](std::ptrdiff_t closest, std::size_t overlap, std::uint64_t rows) {
    // A pair too wide for the entry's fields (glyphs of tens of thousands of columns) is measured
    // every time.
    if (closest < INT16_MIN || closest > INT16_MAX || overlap > UINT16_MAX) return;
    std::uint64_t merged = 0;
    std::memcpy(&merged, smushed_.data(), sizeof merged);
    *known = KnownPair{key,
                       static_cast<std::int16_t>(closest),
                       static_cast<std::uint16_t>(overlap),
                       static_cast<std::uint8_t>(rows),
                       static_cast<std::uint8_t>(previousBlankRows),
                       merged};
  };
  // As the general join measures, from the prepared rows, a group of lanes at a
  // time: the smallest gap, then the touching pairs of the rows that have it.
  const ClosestRows found =
      closestRows<kRightToLeft>(edges, ends, laneCount<kLaneGroups>(), run.width);
  const std::ptrdiff_t closest = found.gap;
  // A glyph that far away moves in by its whole width whatever touches: so it
  // does whenever the previous glyph's blank rows are as far.
  if (closest >= static_cast<std::ptrdiff_t>(glyph.width)) {
    if (known && (found.rows & previousBlankRows) == 0)
      remember(static_cast<std::ptrdiff_t>(glyph.width) - 1, glyph.width, 0);
    return glyph.width;
  }
  // Two glyphs of which one is narrower than two columns do not smush in FIGlet 2.2.5.
  const bool narrow = std::min<std::size_t>(run.previousWidth, glyph.width) < run.narrowBelow;
  const std::int32_t* const firsts = edges + 2 * laneCount<kLaneGroups>();
  Cell* const merged = smushed_.data();
  bool further = true;
  std::uint64_t touching = 0;
  for (std::uint64_t rows = found.rows; rows != 0; rows &= rows - 1) {
    const auto r = static_cast<std::size_t>(std::countr_zero(rows));
    const std::int32_t end = ends[r];
    const auto glyphChar = static_cast<char32_t>(firsts[r]);
    if (end == 0 || glyphChar == join_rules::kEnd) {
      if (!join_rules::nothingTouchedMovesOn<kRightToLeft>(static_cast<std::uint32_t>(end),
                                                           glyphChar)) {
        further = false;
        break;
      }
      continue;
    }
    const char32_t lineChar = run.cells[r * run.stride + static_cast<std::size_t>(end - 1)];
    const char32_t merging = pair<kRightToLeft>(run, lineChar, glyphChar, glyph.width, narrow);
    if (merging == smush::kNoSmush) {
      further = false;
      break;
    }
    // One of the pair, or a rule's "|", "Y" or "X": a Cell holds it.
    merged[r] = static_cast<Cell>(merging);
    touching |= std::uint64_t{1} << r;
  }
  const std::ptrdiff_t overlap = join_rules::overlapOf(closest, further, glyph.width);
  // Only a glyph moved that further column smushes the pairs found.
  smushed = further && overlap == closest + 1 ? touching : 0;
  const auto result = static_cast<std::size_t>(std::max<std::ptrdiff_t>(overlap, 0));
  // Known from now on if the previous glyph's visible rows alone were the closest.
  if (known && (found.rows & previousBlankRows) == 0) remember(closest, result, smushed);
  return result;
}

template <typename Cell>
template <bool kRightToLeft, std::size_t kLaneGroups>
void PreparedJoin<Cell>::place(Run& run, const PreparedGlyph& glyph, std::size_t overlap,
                               std::uint64_t smushed) {
  // The rows all have the glyph's width, so the line's rows keep one length. The
  // glyph's leading blanks within the overlap give way to the line; from its
  // first visible character on, each row lands on blanks or past the row's end,
  // but for the touching pairs that smush, put right after.
  const std::size_t stride = run.stride;
  const std::ptrdiff_t lineWidth = static_cast<std::ptrdiff_t>(run.width);
  const std::ptrdiff_t base = lineWidth - static_cast<std::ptrdiff_t>(overlap);
  const auto length = static_cast<std::uint32_t>(
      std::max<std::ptrdiff_t>(base + static_cast<std::ptrdiff_t>(glyph.width), lineWidth));
  const PreparedRow* const glyphRows = rows_.data() + glyph.firstRow;
  Cell* const lineCells = run.cells;
  // From the glyph's first visible character, or its end: `from` is at most its
  // width, and the copy at most reaches the row's new end plus the room past it.
  // The rows of a glyph no wider than the room past a row's end are copied in one
  // fixed-size move each, without asking how much.
  const std::size_t height = height_;
  std::ptrdiff_t rowStart = base;
  if (sizeof(Cell) == 1 && glyph.width <= kRowSlack<Cell>) {
    const auto copyRowAt = [&](std::size_t r) noexcept {
      const PreparedRow& g = glyphRows[r];
      const std::size_t from = std::min<std::size_t>(g.leading, overlap);
      std::memcpy(lineCells + (rowStart + static_cast<std::ptrdiff_t>(from)), g.cells + from,
                  kRowSlack<Cell> * sizeof(Cell));
      rowStart += static_cast<std::ptrdiff_t>(stride);
    };
    // With the lanes fixed, so many rows are there for sure: copied without a test.
    constexpr std::size_t kSureRows = kLaneGroups != 0 ? (kLaneGroups - 1) * lanes::kLanes + 1 : 0;
    std::size_t r = 0;
    for (; r < kSureRows; ++r) copyRowAt(r);
    for (; r < height; ++r) copyRowAt(r);
  } else {
    for (std::size_t r = 0; r < height; ++r, rowStart += static_cast<std::ptrdiff_t>(stride)) {
      const PreparedRow& g = glyphRows[r];
      const std::size_t from = std::min<std::size_t>(g.leading, overlap);
      copyRow(lineCells + (rowStart + static_cast<std::ptrdiff_t>(from)), g.cells + from,
              g.size - from);
    }
  }
  // The smushed characters, at the line's last visible ones; then a row's
  // visible end moves to the glyph's where the glyph row has visible characters:
  // they land at or past the line's last one.
  const Cell* const merged = smushed_.data();
  std::int32_t* const ends = run.line.visibleEnds();
  for (std::uint64_t rows = smushed; rows != 0; rows &= rows - 1) {
    const auto r = static_cast<std::size_t>(std::countr_zero(rows));
    lineCells[r * stride + static_cast<std::size_t>(ends[r] - 1)] = merged[r];
  }
  const std::size_t lanes = laneCount<kLaneGroups>();
  const std::int32_t* const glyphEnds = lanes_.data() + glyph.firstLane + lanes;
  std::uint32_t* const lengths = run.line.lengths();
  const lanes::Int32x4 baseLanes = lanes::splat(static_cast<std::int32_t>(base));
  const lanes::Int32x4 lengthLanes = lanes::splat(static_cast<std::int32_t>(length));
  for (std::size_t i = 0; i < lanes; i += lanes::kLanes) {
    lanes::store(ends + i,
                 lanes::max(lanes::load(ends + i), lanes::load(glyphEnds + i) + baseLanes));
    lanes::store(lengths + i, lengthLanes);
  }
  run.width = length;
  run.longest = std::max(run.longest, length);
  if constexpr (kLaneGroups != 0) {
    // The rows visible in this glyph now end with its own last characters, but
    // where a lone one was smushed; the pair keys hold 16 bits of each index.
    if (run.knownPairs != nullptr) {
      const auto index = static_cast<std::uint32_t>(&glyph - glyphs_.data());
      run.previous = (smushed & glyph.loneRows) == 0 && index < 0xFFFF ? index : kNoPrevious;
    }
  }
}

template class PreparedJoin<char8_t>;
template class PreparedJoin<char32_t>;

}  // namespace banner
