// Joins glyphs onto a line as FIGlet 2.2.5 measures them, logging what it overwrites.
#include "line_builder.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "lanes.h"

namespace banner {

namespace {

// FIGlet keeps rows as C strings: a position past a row's end reads as its terminator.
constexpr char32_t kEnd = 0;

// Copies `n` bytes of a glyph row. Rows are short (a few to a few dozen
// characters), so two fixed-size moves that overlap in the middle replace a call
// to memmove for most of them.
inline void copyRowBytes(void* to, const void* from, std::size_t n) noexcept {
  auto* const out = static_cast<unsigned char*>(to);
  const auto* const in = static_cast<const unsigned char*>(from);
  if (n >= 16) {
    if (n > 32) {
      std::memcpy(out, in, n);
      return;
    }
    std::memcpy(out, in, 16);
    std::memcpy(out + n - 16, in + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(out, in, 8);
    std::memcpy(out + n - 8, in + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(out, in, 4);
    std::memcpy(out + n - 4, in + n - 4, 4);
  } else if (n >= 2) {
    std::memcpy(out, in, 2);
    std::memcpy(out + n - 2, in + n - 2, 2);
  } else if (n == 1) {
    *out = *in;
  }
}

// Copies `n` characters of a glyph row onto the end of a line's row. A byte row
// of up to kAsciiCellsPadding characters goes in one fixed-size move: the font's
// bytes and mirrored rows are followed by that many more, and every line row has
// that much room past its end (see place).
template <typename Cell>
inline void copyRow(Cell* to, const Cell* from, std::size_t n) noexcept {
  if constexpr (sizeof(Cell) == 1) {
    if (n <= FigFont::kAsciiCellsPadding) {
      std::memcpy(to, from, FigFont::kAsciiCellsPadding);
      return;
    }
  }
  copyRowBytes(to, from, n * sizeof(Cell));
}

// Room kept past the end of every line row, for copyRow.
template <typename Cell>
constexpr std::size_t kRowSlack = sizeof(Cell) == 1 ? FigFont::kAsciiCellsPadding : 0;

// Copies a row state array (its lanes padded, see lanes.h) onto one of the same size.
template <typename Lane>
inline void copyLanes(const std::vector<Lane>& from, std::vector<Lane>& to) noexcept {
  static_assert(sizeof(Lane) * lanes::kLanes == 16);
  for (std::size_t i = 0; i < from.size(); i += lanes::kLanes) {
    std::memcpy(to.data() + i, from.data() + i, 16);
  }
}

// A prepared row's visible end for a row with nothing visible, and for padding:
// added to any place on a line, it stays below every visible end.
constexpr std::int32_t kNoVisibleEnd = INT32_MIN / 2;
// A padding row's edge: its gap is never the smallest.
constexpr std::int32_t kNoEdge = INT32_MAX / 2;

// Whether a glyph may move one column further into the line where, at the
// closest gap, nothing touches (the line's row is blank there, or the glyph's):
// left to right if the line is blank there; right to left if the glyph is.
template <bool kRightToLeft>
constexpr bool nothingTouchedMovesOn(std::uint32_t visibleEnd, char32_t glyphChar) noexcept {
  return kRightToLeft ? glyphChar == kEnd : visibleEnd == 0;
}

// How far a glyph `width` wide moves into the line: to the smallest gap, and a
// column further when every pair that touches there smushes (`further`), never
// past its width. Negative for a glyph that reaches before an empty line's start.
inline std::ptrdiff_t overlapOf(std::ptrdiff_t closest, bool further, std::size_t width) noexcept {
  return std::min(static_cast<std::ptrdiff_t>(width), closest + (further ? 1 : 0));
}

}  // namespace

template <typename Cell>
LineBuilder<Cell>::LineBuilder(std::size_t height, const smush::Horizontal& settings,
                               bool rightToLeft, bool undoable)
    : settings_(settings),
      narrowBelow_(settings.narrowGlyphsKeep ? 2 : 0),
      rightToLeft_(rightToLeft),
      undoable_(undoable),
      height_(height),
      lengths_(lanes::padded(height), 0),
      visibleEnds_(lanes::padded(height), 0),
      glyph_(height, GlyphRow{nullptr, 0, 0, 0}),
      gaps_(height, 0),
      mirrored_(rightToLeft ? height : 0),
      noGlyph_(height, FigFont::RowSpan{0, 0, 0, 0}),
      smushedChars_(height),
      savedLengths_(lanes::padded(height), 0),
      savedVisibleEnds_(lanes::padded(height), 0),
      savedLastVisible_(height) {
  static_assert(kLanesPerGroup == lanes::kLanes);
  asciiPrepared_.fill(-1);
}

template <typename Cell>
template <bool kRightToLeft>
[[gnu::always_inline]] inline char32_t LineBuilder<Cell>::pair(char32_t lineChar,
                                                               char32_t glyphChar) noexcept {
  const char32_t left = kRightToLeft ? glyphChar : lineChar;
  const char32_t right = kRightToLeft ? lineChar : glyphChar;
  // Checked for a line of bytes too: a FigFont made by hand may have bytes beyond
  // ASCII in its asciiCells, and the table has room for ASCII pairs only.
  const bool ascii = (left | right) < kMemoChars;
  if (!ascii || left == U' ' || right == U' ' || !pairMemo_) {
    if (pairMemo_ == nullptr && ++pairsTested_ == kPairsBeforeMemo) {
      pairMemo_ = std::make_unique<std::uint8_t[]>(kMemoChars * kMemoChars);
    }
    return smush::horizontalPair(left, right, previousWidth_, glyphWidth_, settings_);
  }
  // Past the blanks, only the glyphs' widths and the two characters decide.
  if (settings_.narrowGlyphsKeep && (previousWidth_ < 2 || glyphWidth_ < 2)) return smush::kNoSmush;
  std::uint8_t& memo = pairMemo_[left * kMemoChars + right];
  if (memo == 0) {
    const char32_t merged = smush::horizontalPair(left, right, 2, 2, settings_);
    // Any merged character is one of the two or a rule's "|", "Y" or "X".
    memo = merged == smush::kNoSmush ? kMemoNoSmush : static_cast<std::uint8_t>(merged + 1);
  }
  return memo == kMemoNoSmush ? smush::kNoSmush : static_cast<char32_t>(memo - 1);
}

template <typename Cell>
inline auto LineBuilder<Cell>::prepared(const FigFont& font, const Glyph& glyph)
    -> const PreparedGlyph* {
  if (&font != preparedFont_) startFont(font);
  const Glyph* const glyphs = font.glyphs.data();
  if (&glyph < glyphs || &glyph >= glyphs + font.glyphs.size()) return nullptr;
  const std::int32_t index = preparedIndex_[static_cast<std::size_t>(&glyph - glyphs)];
  if (index >= 0) return &prepared_[static_cast<std::size_t>(index)];
  if (index == kUneven) return nullptr;
  return prepare(font, glyph);
}

template <typename Cell>
void LineBuilder<Cell>::startFont(const FigFont& font) {
  preparedFont_ = &font;
  preparedIndex_.assign(font.glyphs.size(), -1);
  asciiPrepared_.fill(-1);
  prepared_.clear();
  preparedRows_.clear();
  preparedLanes_.clear();
  // Room for the glyphs of a short banner at once.
  constexpr std::size_t kGlyphsAtFirst = 24;
  prepared_.reserve(kGlyphsAtFirst);
  preparedRows_.reserve(kGlyphsAtFirst * height_);
  preparedLanes_.reserve(kGlyphsAtFirst * kLaneArrays * visibleEnds_.size());
  mirroredBlocks_.clear();
}

template <typename Cell>
auto LineBuilder<Cell>::prepare(const FigFont& font, const Glyph& glyph) -> const PreparedGlyph* {
  std::int32_t& index = preparedIndex_[static_cast<std::size_t>(&glyph - font.glyphs.data())];
  const std::size_t height = height_;
  if (height > kMostPreparedRows) return nullptr;
  const FigFont::RowSpan* const spans = font.rowSpans.data() + glyph.firstRow;
  bool even = spans[0].length <= kWidestPrepared;
  for (std::size_t r = 0; r < height; ++r) even = even && spans[r].length == spans[0].length;
  if (!even) {
    index = kUneven;
    return nullptr;
  }
  const Cell* const cells = fontCells<Cell>(font);
  const PreparedGlyph result{static_cast<std::uint32_t>(preparedRows_.size()),
                             static_cast<std::uint32_t>(preparedLanes_.size()), spans[0].length};
  // The glyph's lanes: its edges, then its ends, then its first characters.
  const std::size_t lanes = visibleEnds_.size();
  preparedLanes_.resize(preparedLanes_.size() + kLaneArrays * lanes);
  std::int32_t* const edges = preparedLanes_.data() + result.firstLane;
  std::int32_t* const ends = edges + lanes;
  std::int32_t* const firsts = ends + lanes;
  // Right to left, the rows are mirrored into a block of their own, which stays
  // where it is as more glyphs are prepared.
  const std::size_t mirroredStride = spans[0].length + kRowSlack<Cell>;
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
    preparedRows_.push_back(row);
    firsts[r] = static_cast<std::int32_t>(visible ? row.cells[row.leading] : kEnd);
    // As measure counts it: with nothing visible, the row's end left to right and
    // its last column right to left.
    edges[r] = visible || !rightToLeft_ ? static_cast<std::int32_t>(row.leading)
                                        : static_cast<std::int32_t>(row.size) - 1;
    ends[r] = visible ? static_cast<std::int32_t>(visibleEnd) : kNoVisibleEnd;
  }
  for (std::size_t r = height; r < lanes; ++r) {
    edges[r] = kNoEdge;
    ends[r] = kNoVisibleEnd;
    firsts[r] = static_cast<std::int32_t>(kEnd);
  }
  index = static_cast<std::int32_t>(prepared_.size());
  prepared_.push_back(result);
  return &prepared_.back();
}

template <typename Cell>
template <typename Join>
inline auto LineBuilder<Cell>::withFixedLanes(Join join) {
  // The byte engine's common heights are taken with their number of lanes fixed.
  const std::size_t groups = sizeof(Cell) == 1 ? visibleEnds_.size() / lanes::kLanes : 0;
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
bool LineBuilder<Cell>::tryJoin(const FigFont& font, const Glyph* glyph, char32_t input,
                                std::size_t limit) {
  if (uniform_ && glyph) {
    if (const PreparedGlyph* const prepared = this->prepared(font, *glyph)) {
      const PreparedJoin joined = withFixedLanes([&](auto rightToLeft, auto groups) {
        return joinOnePrepared<rightToLeft(), groups()>(*prepared, input, limit);
      });
      // When rows would move, the glyph is laid out the general way.
      if (joined != PreparedJoin::kRowsMove) return joined == PreparedJoin::kJoined;
    }
  }
  const std::size_t overlap = overlapFor(font, glyph);
  if (longestAfter(overlap) > limit) return false;
  join(overlap, input);
  return true;
}

template <typename Cell>
template <bool kRightToLeft, std::size_t kLaneGroups>
auto LineBuilder<Cell>::joinOnePrepared(const PreparedGlyph& glyph, char32_t input,
                                        std::size_t limit) -> PreparedJoin {
  PreparedRun run = startRun();
  const PreparedJoin joined = joinPrepared<kRightToLeft, kLaneGroups>(run, glyph, input, limit);
  endRun(run);
  return joined;
}

template <typename Cell>
auto LineBuilder<Cell>::joinKnown(const FigFont& font,
                                  const std::array<const Glyph*, 128>& asciiGlyphs,
                                  std::u32string_view chars, std::size_t limit,
                                  std::size_t inputLimit) -> KnownJoins {
  if (!uniform_) return {0, false};
  if (&font != preparedFont_) startFont(font);
  return withFixedLanes([&](auto rightToLeft, auto groups) {
    return joinKnownIn<rightToLeft(), groups()>(font, asciiGlyphs, chars, limit, inputLimit);
  });
}

template <typename Cell>
template <bool kRightToLeft, std::size_t kLaneGroups>
auto LineBuilder<Cell>::joinKnownIn(const FigFont& font,
                                    const std::array<const Glyph*, 128>& asciiGlyphs,
                                    std::u32string_view chars, std::size_t limit,
                                    std::size_t inputLimit) -> KnownJoins {
  const Glyph* const glyphs = font.glyphs.data();
  const std::int32_t* const index = preparedIndex_.data();
  PreparedRun run = startRun();
  KnownJoins result{0, false};
  for (; result.joined < chars.size(); ++result.joined) {
    const char32_t c = chars[result.joined];
    if (c >= asciiGlyphs.size()) break;
    std::int32_t k = asciiPrepared_[c];
    if (k < 0) {
      const Glyph* const glyph = asciiGlyphs[c];
      if (glyph == nullptr) break;
      k = index[static_cast<std::size_t>(glyph - glyphs)];
      if (k < 0) break;
      asciiPrepared_[c] = k;
    }
    const PreparedJoin joined = input_.size() < inputLimit
                                    ? joinPrepared<kRightToLeft, kLaneGroups>(
                                          run, prepared_[static_cast<std::size_t>(k)], c, limit)
                                    : PreparedJoin::kNoRoom;
    if (joined != PreparedJoin::kJoined) {
      result.noRoom = joined == PreparedJoin::kNoRoom;
      break;
    }
  }
  endRun(run);
  return result;
}

template <typename Cell>
template <bool kRightToLeft, std::size_t kLaneGroups>
auto LineBuilder<Cell>::joinPrepared(PreparedRun& run, const PreparedGlyph& glyph, char32_t input,
                                     std::size_t limit) -> PreparedJoin {
  std::uint64_t smushed = 0;
  const std::size_t overlap = settings_.mode == AxisMode::kFullSize
                                  ? 0
                                  : measurePrepared<kRightToLeft, kLaneGroups>(run, glyph, smushed);
  const std::size_t width = glyph.width;
  const std::size_t needed = std::size_t{run.longest} + width - std::min(overlap, width);
  if (needed > limit) return PreparedJoin::kNoRoom;
  if (kRightToLeft && overlap > run.width) return PreparedJoin::kRowsMove;
  // Nothing is logged: the line is uniform (see truncateTo).
  if (input == U' ') {
    previousWidth_ = run.previousWidth;
    saveBeforeBlank(input);
  }
  input_.push_back(input);
  if (needed + kRowSlack < Cell >> run.stride) {
    growStride(needed + kRowSlack<Cell>);
    run.cells = cells_.data();
    run.stride = stride_;
  }
  placePrepared<kRightToLeft, kLaneGroups>(run, glyph, overlap, smushed);
  run.previousWidth = width;
  return PreparedJoin::kJoined;
}

template <typename Cell>
std::size_t LineBuilder<Cell>::overlapFor(const FigFont& font, const Glyph* glyph) {
  setUpGlyphRows(font, glyph);
  if (settings_.mode == AxisMode::kFullSize) return 0;
  return rightToLeft_ ? measure<true>() : measure<false>();
}

template <typename Cell>
void LineBuilder<Cell>::setUpGlyphRows(const FigFont& font, const Glyph* glyph) {
  const std::size_t height = height_;
  // Left to right, the glyph's rows are read where the font keeps them.
  fontCells_ = fontCells<Cell>(font);
  spans_ = glyph ? font.rowSpans.data() + glyph->firstRow : noGlyph_.data();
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
    mirrored_[r].append(kRowSlack<Cell>, Cell{0});
    glyph_[r] = GlyphRow{mirrored_[r].data(), span.length, span.trailingBlanks, span.leadingBlanks};
  }
  glyphWidth_ = spans_[0].length;
  glyphLongest_ = longest;
}

template <typename Cell>
template <bool kRightToLeft>
std::size_t LineBuilder<Cell>::measure() {
  const std::size_t height = height_;
  // Members read into locals: the stores below would otherwise make the compiler
  // read them again on every row.
  const std::int32_t* const ends = visibleEnds_.data();
  const Cell* const lineCells = cells_.data();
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
    const char32_t glyphChar = g.leading < g.size ? g.cells[g.leading] : kEnd;
    const auto visibleEnd = static_cast<std::uint32_t>(ends[r]);
    if (visibleEnd == 0 || glyphChar == kEnd) {
      further = nothingTouchedMovesOn<kRightToLeft>(visibleEnd, glyphChar);
      continue;
    }
    const char32_t lineChar = lineCells[r * stride + visibleEnd - 1];
    further = pair<kRightToLeft>(lineChar, glyphChar) != smush::kNoSmush;
  }
  return static_cast<std::size_t>(
      std::max<std::ptrdiff_t>(overlapOf(closest, further, glyphWidth_), 0));
}

namespace {

// The smallest gap between a line and a glyph over their rows, and the rows that
// have it as bits.
struct ClosestRows {
  std::int32_t gap;
  std::uint64_t rows;
};

// Per row, gap = edge + width - reach, where the reach is the row's visible end;
// left to right a row with nothing visible reaches 1 (FIGlet 2.2.5's reading), so
// there the end 0 counts as 1. `lanes` is a multiple of lanes::kLanes, at most 64;
// glyphs of up to eight rows, nearly every font's, take the straight way.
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

}  // namespace

template <typename Cell>
template <bool kRightToLeft>
inline char32_t LineBuilder<Cell>::preparedPair(PreparedRun& run, char32_t lineChar,
                                                char32_t glyphChar, std::size_t glyphWidth,
                                                bool narrow) {
  const char32_t left = kRightToLeft ? glyphChar : lineChar;
  const char32_t right = kRightToLeft ? lineChar : glyphChar;
  // The memo has no answer for a pair with a blank (see pair): those, and pairs
  // not met yet, are asked the general way.
  if ((left | right) < run.memoChars) {
    const std::uint8_t memo = run.pairMemo[left * kMemoChars + right];
    if (memo != 0) {
      if (narrow || memo == kMemoNoSmush) return smush::kNoSmush;
      return static_cast<char32_t>(memo - 1);
    }
  }
  const char32_t merged =
      pairOutOfLine<kRightToLeft>(lineChar, glyphChar, run.previousWidth, glyphWidth);
  run.pairMemo = pairMemo_.get();
  run.memoChars = pairMemo_ ? kMemoChars : 0;
  return merged;
}

template <typename Cell>
template <bool kRightToLeft>
char32_t LineBuilder<Cell>::pairOutOfLine(char32_t lineChar, char32_t glyphChar,
                                          std::size_t previousWidth, std::size_t glyphWidth) {
  previousWidth_ = previousWidth;
  glyphWidth_ = glyphWidth;
  return pair<kRightToLeft>(lineChar, glyphChar);
}

template <typename Cell>
template <bool kRightToLeft, std::size_t kLaneGroups>
std::size_t LineBuilder<Cell>::measurePrepared(PreparedRun& run, const PreparedGlyph& glyph,
                                               std::uint64_t& smushed) {
  // As measure does, from the prepared rows, a group of lanes at a time: the
  // smallest gap, then the touching pairs of the rows that have it.
  const std::int32_t* const edges = preparedLanes_.data() + glyph.firstLane;
  const std::int32_t* const ends = visibleEnds_.data();
  const ClosestRows found =
      closestRows<kRightToLeft>(edges, ends, laneCount<kLaneGroups>(), run.width);
  const std::ptrdiff_t closest = found.gap;
  // A glyph that far away moves in by its whole width whatever touches.
  if (closest >= static_cast<std::ptrdiff_t>(glyph.width)) return glyph.width;
  // Two glyphs of which one is narrower than two columns do not smush in FIGlet 2.2.5.
  const bool narrow = std::min<std::size_t>(run.previousWidth, glyph.width) < narrowBelow_;
  const std::int32_t* const firsts = edges + 2 * laneCount<kLaneGroups>();
  Cell* const merged = smushedChars_.data();
  bool further = true;
  std::uint64_t touching = 0;
  for (std::uint64_t rows = found.rows; rows != 0; rows &= rows - 1) {
    const auto r = static_cast<std::size_t>(std::countr_zero(rows));
    const std::int32_t end = ends[r];
    const auto glyphChar = static_cast<char32_t>(firsts[r]);
    if (end == 0 || glyphChar == kEnd) {
      if (!nothingTouchedMovesOn<kRightToLeft>(static_cast<std::uint32_t>(end), glyphChar)) {
        further = false;
        break;
      }
      continue;
    }
    const char32_t lineChar = run.cells[r * run.stride + static_cast<std::size_t>(end - 1)];
    const char32_t pair = preparedPair<kRightToLeft>(run, lineChar, glyphChar, glyph.width, narrow);
    if (pair == smush::kNoSmush) {
      further = false;
      break;
    }
    // One of the pair, or a rule's "|", "Y" or "X": a Cell holds it.
    merged[r] = static_cast<Cell>(pair);
    touching |= std::uint64_t{1} << r;
  }
  const std::ptrdiff_t overlap = overlapOf(closest, further, glyph.width);
  // Only a glyph moved that further column smushes the pairs found.
  smushed = further && overlap == closest + 1 ? touching : 0;
  return static_cast<std::size_t>(std::max<std::ptrdiff_t>(overlap, 0));
}

template <typename Cell>
template <bool kRightToLeft, std::size_t kLaneGroups>
void LineBuilder<Cell>::placePrepared(PreparedRun& run, const PreparedGlyph& glyph,
                                      std::size_t overlap, std::uint64_t smushed) {
  // The rows all have the glyph's width, so the line's rows keep one length. The
  // glyph's leading blanks within the overlap give way to the line; from its
  // first visible character on, each row lands on blanks or past the row's end,
  // but for the touching pairs that smush, put right after.
  const std::size_t stride = run.stride;
  const std::ptrdiff_t lineWidth = static_cast<std::ptrdiff_t>(run.width);
  const std::ptrdiff_t base = lineWidth - static_cast<std::ptrdiff_t>(overlap);
  const auto length = static_cast<std::uint32_t>(
      std::max<std::ptrdiff_t>(base + static_cast<std::ptrdiff_t>(glyph.width), lineWidth));
  const PreparedRow* const glyphRows = preparedRows_.data() + glyph.firstRow;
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
  const Cell* const merged = smushedChars_.data();
  std::int32_t* const ends = visibleEnds_.data();
  for (std::uint64_t rows = smushed; rows != 0; rows &= rows - 1) {
    const auto r = static_cast<std::size_t>(std::countr_zero(rows));
    lineCells[r * stride + static_cast<std::size_t>(ends[r] - 1)] = merged[r];
  }
  const std::size_t lanes = laneCount<kLaneGroups>();
  const std::int32_t* const glyphEnds = preparedLanes_.data() + glyph.firstLane + lanes;
  std::uint32_t* const lengths = lengths_.data();
  const lanes::Int32x4 baseLanes = lanes::splat(static_cast<std::int32_t>(base));
  const lanes::Int32x4 lengthLanes = lanes::splat(static_cast<std::int32_t>(length));
  for (std::size_t i = 0; i < lanes; i += lanes::kLanes) {
    lanes::store(ends + i,
                 lanes::max(lanes::load(ends + i), lanes::load(glyphEnds + i) + baseLanes));
    lanes::store(lengths + i, lengthLanes);
  }
  run.width = length;
  run.longest = std::max(run.longest, length);
}

template <typename Cell>
void LineBuilder<Cell>::growStride(std::size_t needed) {
  // A power of two: growth doubles, and a row held to 65,535 columns takes 65,536.
  const std::size_t stride = std::bit_ceil(std::max(needed, std::size_t{64}));
  std::vector<Cell> cells(stride * height_);
  for (std::size_t r = 0; r < height_; ++r) {
    std::copy_n(cells_.data() + r * stride_, lengths_[r], cells.data() + r * stride);
  }
  cells_ = std::move(cells);
  stride_ = stride;
}

template <typename Cell>
void LineBuilder<Cell>::saveBeforeBlank(char32_t input) {
  // A wrap breaks the line before a blank that ends a word: keep the line as it is now.
  if (!undoable_ || input != U' ' || input_.empty() || input_.back() == U' ') return;
  snapshot_ = Snapshot{input_.size(), previousWidth_, uniform_};
  hasSnapshot_ = true;
  copyLanes(lengths_, savedLengths_);
  copyLanes(visibleEnds_, savedVisibleEnds_);
  if (uniform_) {
    for (std::size_t r = 0; r < height_; ++r) {
      const std::int32_t end = visibleEnds_[r];
      savedLastVisible_[r] =
          end > 0 ? cells_[r * stride_ + static_cast<std::size_t>(end - 1)] : Cell{};
    }
  }
  log_.clear();
}

template <typename Cell>
bool LineBuilder<Cell>::prepareToLog(std::size_t overlap, char32_t input) {
  saveBeforeBlank(input);
  // A row logs at most one entry per overlapped column and one insertion.
  if (hasSnapshot_ && log_.size() + height_ * (overlap + 1) > kMaxUndoEntries) {
    dropSnapshot();
  }
  return hasSnapshot_;
}

template <typename Cell>
void LineBuilder<Cell>::join(std::size_t overlap, char32_t input) {
  const bool logging = prepareToLog(overlap, input);
  input_.push_back(input);
  if (rightToLeft_) {
    place<true>(overlap, logging);
  } else {
    place<false>(overlap, logging);
  }
  previousWidth_ = glyphWidth_;
}

template <typename Cell>
template <bool kRightToLeft>
void LineBuilder<Cell>::place(std::size_t overlap, bool logging) {
  const std::size_t height = height_;
  const GlyphSource glyph = source();
  // Every row grows by at most its glyph row less the overlap; right to left, a
  // row shorter than the overlap becomes its glyph row. Room is made for exactly
  // that, once, before the rows are read into locals (see measure): a line held
  // to its limit then never takes twice the memory.
  const std::size_t needed = longestAfter(overlap);
  ensureStride((kRightToLeft ? std::max<std::size_t>(needed, glyphLongest_) : needed) +
               kRowSlack<Cell>);
  bool inserted = false;
  struct Row {
    std::uint32_t length;
    std::uint32_t visibleEnd;
  };
  std::uint32_t* const lengths = lengths_.data();
  std::int32_t* const ends = visibleEnds_.data();
  const auto rowAt = [&](std::size_t r) noexcept {
    return Row{lengths[r], static_cast<std::uint32_t>(ends[r])};
  };
  const auto setRow = [&](std::size_t r, Row line) noexcept {
    lengths[r] = line.length;
    ends[r] = static_cast<std::int32_t>(line.visibleEnd);
  };
  Cell* const lineCells = cells_.data();
  const std::size_t stride = stride_;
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
      if (logging) {
        log_.push_back(
            Overwrite{static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(extra), kInserted});
      }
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
          lineChar == U' ' ? glyphChar : pair<kRightToLeft>(lineChar, glyphChar);
      if (merged == smush::kNoSmush || merged == lineChar) continue;
      if (logging) {
        log_.push_back(
            Overwrite{static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(column), lineChar});
      }
      // One of the pair, or a rule's "|", "Y" or "X": a Cell holds it.
      cell = static_cast<Cell>(merged);
    }
  }
  std::uint32_t longest = longest_;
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
    if (line.length != lengths[0]) uniform_ = false;
  }
  longest_ = longest;
  if (inserted) uniform_ = false;
}

template <typename Cell>
bool LineBuilder<Cell>::truncateTo(std::size_t characters) {
  if (characters == 0) {
    clear();
    return true;
  }
  if (characters >= input_.size()) return characters == input_.size();
  if (!hasSnapshot_ || snapshot_.characters != characters) return false;
  while (!log_.empty()) {
    const Overwrite& o = log_.back();
    Cell* const cells = rowData(o.row);
    if (o.previous == kInserted) {
      std::copy(cells + o.column, cells + lengths_[o.row], cells);
      lengths_[o.row] -= o.column;
    } else {
      cells[o.column] = static_cast<Cell>(o.previous);
    }
    log_.pop_back();
  }
  copyLanes(savedLengths_, lengths_);
  copyLanes(savedVisibleEnds_, visibleEnds_);
  uniform_ = snapshot_.uniform;
  if (uniform_) {
    // What joins onto a uniform line wrote was blank then, but for a row's last
    // visible character, which a smushed one may have taken the place of.
    for (std::size_t r = 0; r < height_; ++r) {
      Cell* const cells = rowData(r);
      const std::int32_t end = visibleEnds_[r];
      const std::size_t blanks = lengths_[r] - static_cast<std::size_t>(end);
      if (sizeof(Cell) == 1 && blanks <= kRowSlack<Cell>) {
        // A row has that much room past its end: one fixed-size move.
        std::memset(cells + end, ' ', kRowSlack<Cell>);
      } else {
        std::fill_n(cells + end, blanks, Cell{U' '});
      }
      if (end > 0) cells[end - 1] = savedLastVisible_[r];
    }
  }
  longest_ = 0;
  for (std::size_t r = 0; r < height_; ++r) longest_ = std::max(longest_, lengths_[r]);
  previousWidth_ = snapshot_.previousWidth;
  hasSnapshot_ = false;
  input_.resize(characters);
  return true;
}

template <typename Cell>
void LineBuilder<Cell>::clear() {
  std::fill(lengths_.begin(), lengths_.end(), 0);
  std::fill(visibleEnds_.begin(), visibleEnds_.end(), 0);
  longest_ = 0;
  uniform_ = true;
  input_.clear();
  dropSnapshot();
}

template class LineBuilder<char8_t>;
template class LineBuilder<char32_t>;

}  // namespace banner
