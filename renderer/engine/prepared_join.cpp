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

}  // namespace

template <typename Cell>
PreparedJoin<Cell>::PreparedJoin(std::size_t height, std::size_t laneCount, bool rightToLeft,
                                 bool fullSize)
    : height_(height), laneCount_(laneCount), rightToLeft_(rightToLeft), fullSize_(fullSize) {}

template <typename Cell>
template <std::size_t kLaneGroups>
inline auto PreparedJoin<Cell>::startRun(LineRows<Cell>& line, PairTest& pairs,
                                         LineUndo<Cell>& undo, const char32_t* chars,
                                         std::size_t limit) const -> Run {
  const std::size_t stride = line.stride();
  char32_t* const input = line.input.writable();
  const Previous previous = kLaneGroups == 0    ? Previous{kNoPreviousKey, 0}
                            : line.width() == 0 ? Previous{kEmptyLineKey, 0}
                                                : previousFor(line);
  return Run{line,
             pairs,
             undo,
             line.visibleEnds(),
             chars,
             0,
             0,
             input,
             line.input.spare(),
             line.cells(),
             stride,
             limit,
             rowBound(stride, limit),
             line.width(),
             line.longest,
             line.previousWidth,
             previous.key,
             previous.added};
}

template <typename Cell>
template <std::size_t kLaneGroups>
inline void PreparedJoin<Cell>::syncLine(Run& run, std::size_t previousWidth) const noexcept {
  if (run.joined == run.synced) return;
  run.line.input.added(run.joined - run.synced);
  run.synced = run.joined;
  std::uint32_t* const lengths = run.line.lengths();
  const lanes::Int32x4 width = lanes::splat(static_cast<std::int32_t>(run.width));
  for (std::size_t i = 0; i < laneCount<kLaneGroups>(); i += lanes::kLanes) {
    lanes::store(lengths + i, width);
  }
  run.line.previousWidth = previousWidth;
}

template <typename Cell>
template <std::size_t kLaneGroups>
inline void PreparedJoin<Cell>::makeInputRoom(Run& run) const {
  syncLine<kLaneGroups>(run, previousWidthOf(run));
  run.input = run.line.input.writable() - run.joined;
  run.inputRoom = run.joined + run.line.input.spare();
}

template <typename Cell>
template <std::size_t kLaneGroups>
inline void PreparedJoin<Cell>::makeRowRoom(Run& run, std::size_t needed) const {
  // The rows are copied by their lengths.
  syncLine<kLaneGroups>(run, previousWidthOf(run));
  run.line.makeRoom(needed);
  run.cells = run.line.cells();
  run.stride = run.line.stride();
  run.bound = rowBound(run.stride, run.limit);
}

template <typename Cell>
template <std::size_t kLaneGroups>
inline void PreparedJoin<Cell>::endRun(Run& run, std::size_t previousWidth) noexcept {
  syncLine<kLaneGroups>(run, previousWidth);
  run.line.longest = run.longest;
  lastLine_ = &run.line;
  lastInputSize_ = run.line.input.size();
  lastInputCuts_ = run.line.input.cuts();
  last_ = Previous{run.previousKey, run.added};
}

template <typename Cell>
inline auto PreparedJoin<Cell>::prepared(const FigFont& font, const Glyph& glyph)
    -> const PreparedGlyph* {
  if (&font != font_) startFont(font);
  const std::span<const Glyph> glyphs = font.glyphs();
  if (&glyph < glyphs.data() || &glyph >= glyphs.data() + glyphs.size()) return nullptr;
  std::int32_t& index = indexOf(font, glyph);
  if (index >= 0) return &glyphs_[static_cast<std::size_t>(index)];
  if (index == kUneven) return nullptr;
  return prepare(font, glyph, index);
}

template <typename Cell>
std::int32_t& PreparedJoin<Cell>::otherIndexOf(const FigFont& font, const Glyph& glyph) {
  if (otherIndex_.empty()) otherIndex_.assign(font.glyphs().size(), -1);
  return otherIndex_[static_cast<std::size_t>(&glyph - font.glyphs().data())];
}

template <typename Cell>
void PreparedJoin<Cell>::startFont(const FigFont& font) {
  font_ = &font;
  codeIndex_.fill(-1);
  otherIndex_.clear();
  asciiIndex_.fill(-1);
  glyphs_.clear();
  rows_.clear();
  lanes_.clear();
  reserveGlyphs(kGlyphsAtFirst);
  mirroredBlocks_.clear();
  if (knownPairTable_) std::fill_n(knownPairTable_.get(), kKnownPairs, KnownPair{});
  last_ = Previous{kNoPreviousKey, 0};
}

template <typename Cell>
void PreparedJoin<Cell>::reserveGlyphs(std::size_t count) {
  glyphs_.reserve(count);
  rows_.reserve(count * height_);
  lanes_.reserve(count * kLaneArrays * laneCount_);
}

template <typename Cell>
auto PreparedJoin<Cell>::prepare(const FigFont& font, const Glyph& glyph, std::int32_t& index)
    -> const PreparedGlyph* {
  const std::size_t height = height_;
  if (height > kMostRows) return nullptr;
  const FigFont::RowSpan* const spans = font.rowSpans(glyph).data();
  const std::uint32_t width = spans[0].length;
  if (width > kWidestPrepared || (rightToLeft_ && !evenRows(spans, height))) {
    index = kUneven;
    return nullptr;
  }
  if (glyphs_.size() == kGlyphsAtFirst) reserveGlyphs(kGlyphsNext);
  // A pair's key holds 16 bits of the glyph's id (see pairKey).
  const std::size_t id = glyphs_.size() + 1;
  PreparedGlyph result{static_cast<std::uint32_t>(rows_.size()),
                       static_cast<std::uint32_t>(lanes_.size()),
                       width,
                       0,
                       0xFF,
                       id < kNoPairId ? static_cast<std::uint16_t>(id) : kNoPairId};
  const std::size_t lanes = laneCount_;
  rows_.resize(rows_.size() + height);
  lanes_.resize(lanes_.size() + kLaneArrays * lanes);
  const PreparedLanes into{rows_.data() + result.firstRow, lanes_.data() + result.firstLane, lanes};
  if (rightToLeft_) {
    // Mirrored into a block of their own, which stays where it is as more glyphs are prepared.
    const std::size_t stride = mirroredRowSize<Cell>(width);
    mirroredBlocks_.push_back(std::make_unique<Cell[]>(height * stride));
    prepareRows<true>(spans, fontCells<Cell>(font), height, into, mirroredBlocks_.back().get(),
                      stride);
  } else if (!prepareRows<false>(spans, fontCells<Cell>(font), height, into, nullptr, 0)) {
    // Left to right the rows are only read, so they are checked as they are prepared.
    rows_.resize(result.firstRow);
    lanes_.resize(result.firstLane);
    index = kUneven;
    return nullptr;
  }
  if (knownPairTable_) markKnownRows(result);
  index = static_cast<std::int32_t>(glyphs_.size());
  glyphs_.push_back(result);
  return &glyphs_.back();
}

template <typename Cell>
bool PreparedJoin<Cell>::evenRows(const FigFont::RowSpan* spans, std::size_t height) noexcept {
  std::uint32_t uneven = 0;  // or-ed, not and-ed: no branch per row
  for (std::size_t r = 0; r < height; ++r) uneven |= spans[r].length ^ spans[0].length;
  return uneven == 0;
}

template <typename Cell>
template <bool kRightToLeft>
bool PreparedJoin<Cell>::prepareRows(const FigFont::RowSpan* spans, const Cell* cells,
                                     std::size_t height, PreparedLanes into, Cell* mirrored,
                                     std::size_t mirroredStride) noexcept {
  // The glyph's lanes: its edges, then its ends, then its first characters.
  std::int32_t* const edges = into.lanes;
  std::int32_t* const ends = edges + into.count;
  std::int32_t* const firsts = ends + into.count;
  std::uint32_t uneven = 0;
  for (std::size_t r = 0; r < height; ++r) {
    const FigFont::RowSpan span = spans[r];
    uneven |= span.length ^ spans[0].length;
    PreparedRow row{cells + span.offset, span.length, span.leadingBlanks};
    std::uint32_t trailing = span.trailingBlanks;
    if constexpr (kRightToLeft) {
      Cell* const rowCells = mirrored + r * mirroredStride;
      std::reverse_copy(row.cells, row.cells + span.length, rowCells);
      row.cells = rowCells;
      std::swap(row.leading, trailing);
    }
    const bool visible = row.leading < row.size;
    into.rows[r] = row;
    firsts[r] = static_cast<std::int32_t>(visible ? row.cells[row.leading] : join_rules::kEnd);
    // As the general join measures it: with nothing visible, the row's end left to
    // right and its last column right to left.
    edges[r] = static_cast<std::int32_t>(kRightToLeft && !visible ? row.size - 1 : row.leading);
    ends[r] = visible ? static_cast<std::int32_t>(row.size - trailing) : kNoVisibleEnd;
  }
  for (std::size_t r = height; r < into.count; ++r) {
    edges[r] = kNoEdge;
    ends[r] = kNoVisibleEnd;
    firsts[r] = static_cast<std::int32_t>(join_rules::kEnd);
  }
  return uneven == 0;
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
inline std::int32_t PreparedJoin<Cell>::knownIndex(
    char32_t c, const FigFont& font, const std::array<const Glyph*, 128>& asciiGlyphs) noexcept {
  if (asciiIndex_[c] >= 0) return asciiIndex_[c];
  const Glyph* const glyph = asciiGlyphs[c];
  if (glyph == nullptr) return -1;
  const std::int32_t k = indexOf(font, *glyph);
  if (k >= 0) asciiIndex_[c] = k;
  return k < 0 ? -1 : k;
}

template <typename Cell>
template <typename Join>
inline auto PreparedJoin<Cell>::withFixedLanes(Join join) {
  using AnyGroups = std::integral_constant<std::size_t, 0>;
  if constexpr (sizeof(Cell) == 1) {
    // The byte engine's common heights are taken with their number of lanes fixed.
    const std::size_t groups = laneCount_ / lanes::kLanes;
    using OneGroup = std::integral_constant<std::size_t, 1>;
    using TwoGroups = std::integral_constant<std::size_t, 2>;
    if (rightToLeft_) {
      if (groups == 1) return join(std::true_type{}, OneGroup{});
      if (groups == 2) return join(std::true_type{}, TwoGroups{});
      return join(std::true_type{}, AnyGroups{});
    }
    if (groups == 1) return join(std::false_type{}, OneGroup{});
    if (groups == 2) return join(std::false_type{}, TwoGroups{});
    return join(std::false_type{}, AnyGroups{});
  } else {
    if (rightToLeft_) return join(std::true_type{}, AnyGroups{});
    return join(std::false_type{}, AnyGroups{});
  }
}

template <typename Cell>
auto PreparedJoin<Cell>::join(LineRows<Cell>& line, PairTest& pairs, LineUndo<Cell>& undo,
                              const FigFont& font, const Glyph& glyph, char32_t input,
                              std::size_t limit) -> Outcome {
  const PreparedGlyph* const prepared = this->prepared(font, glyph);
  if (prepared == nullptr) return Outcome::kGeneral;
  return withFixedLanes([&](auto rightToLeft, auto groups) {
    if (withKnownPairs<groups()>()) {
      return joinOne<rightToLeft(), groups(), true>(line, pairs, undo, *prepared, input, limit);
    }
    const Outcome joined =
        joinOne<rightToLeft(), groups(), false>(line, pairs, undo, *prepared, input, limit);
    countMeasures<groups()>(1);
    return joined;
  });
}

template <typename Cell>
template <bool kRightToLeft, std::size_t kLaneGroups, bool kKnown>
auto PreparedJoin<Cell>::joinOne(LineRows<Cell>& line, PairTest& pairs, LineUndo<Cell>& undo,
                                 const PreparedGlyph& glyph, char32_t input, std::size_t limit)
    -> Outcome {
  Run run = startRun<kLaneGroups>(line, pairs, undo, &input, limit);
  // Joined, the glyph is the only one of the run: previousWidthOf, which reads the
  // run's characters as ASCII, is not asked.
  const Outcome joined = joinGlyph<kRightToLeft, kLaneGroups, kKnown>(run, glyph, input, limit);
  endRun<kLaneGroups>(run, run.joined != 0 ? glyph.width : run.previousWidth);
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
    constexpr bool kRtl = rightToLeft();
    constexpr std::size_t kGroups = groups();
    if (withKnownPairs<kGroups>()) {
      return joinKnownIn<kRtl, kGroups, true>(line, pairs, undo, font, asciiGlyphs, chars, limit,
                                              inputLimit, chars.size());
    }
    // Without the table, up to the join that has it made; the rest with it.
    KnownJoins done = joinKnownIn<kRtl, kGroups, false>(
        line, pairs, undo, font, asciiGlyphs, chars, limit, inputLimit,
        countsMeasures<kGroups>() ? std::size_t{measuresBeforeKnown_} : chars.size());
    countMeasures<kGroups>(done.joined);
    if (withKnownPairs<kGroups>() && !done.noRoom && done.joined < chars.size()) {
      const KnownJoins rest = joinKnownIn<kRtl, kGroups, true>(
          line, pairs, undo, font, asciiGlyphs, chars.substr(done.joined), limit, inputLimit,
          chars.size() - done.joined);
      done.joined += rest.joined;
      done.noRoom = rest.noRoom;
    }
    return done;
  });
}

template <typename Cell>
template <bool kRightToLeft, std::size_t kLaneGroups, bool kKnown>
auto PreparedJoin<Cell>::joinKnownIn(LineRows<Cell>& line, PairTest& pairs, LineUndo<Cell>& undo,
                                     const FigFont& font,
                                     const std::array<const Glyph*, 128>& asciiGlyphs,
                                     std::u32string_view chars, std::size_t limit,
                                     std::size_t inputLimit, std::size_t most) -> KnownJoins {
  // The line takes `room` more characters; past them, the next known one has no room.
  const std::size_t held = line.input.size();
  const std::size_t room = inputLimit > held ? inputLimit - held : 0;
  const std::size_t roomStop = std::min(chars.size(), room);
  const std::size_t stop = std::min(roomStop, most);
  Run run = startRun<kLaneGroups>(line, pairs, undo, chars.data(), limit);
  bool noRoom = false;
  bool stopped = false;
  // Each round joins as many as the line's input has room for.
  while (!stopped) {
    const std::size_t until = std::min(stop, run.inputRoom);
    while (run.joined < until) {
      const char32_t c = chars[run.joined];
      if (c >= asciiGlyphs.size()) break;
      std::int32_t k = asciiIndex_[c];
      if (k < 0) {
        k = knownIndex(c, font, asciiGlyphs);
        if (k < 0) break;
      }
      const Outcome joined = joinGlyph<kRightToLeft, kLaneGroups, kKnown>(
          run, glyphs_[static_cast<std::size_t>(k)], c, limit);
      if (joined != Outcome::kJoined) {
        noRoom = joined == Outcome::kNoRoom;
        break;
      }
    }
    stopped = run.joined != until || until == stop;
    if (!stopped) makeInputRoom<kLaneGroups>(run);
  }
  if (run.joined == roomStop && roomStop < chars.size()) {
    const char32_t c = chars[roomStop];
    noRoom = c < asciiGlyphs.size() && knownIndex(c, font, asciiGlyphs) >= 0;
  }
  endRun<kLaneGroups>(run, previousWidthOf(run));
  return {run.joined, noRoom};
}

template <typename Cell>
template <bool kRightToLeft, std::size_t kLaneGroups, bool kKnown>
auto PreparedJoin<Cell>::joinGlyph(Run& run, const PreparedGlyph& glyph, char32_t input,
                                   std::size_t limit) -> Outcome {
  const Measured measured =
      fullSize_ ? Measured{0, 0} : measure<kRightToLeft, kLaneGroups, kKnown>(run, glyph);
  const std::size_t width = glyph.width;
  // A glyph never moves in further than its width.
  const std::size_t needed = std::size_t{run.longest} + width - measured.overlap;
  // Right to left, rows shorter than the overlap would take characters before
  // their start: the general join does that.
  const bool general = kRightToLeft && measured.overlap > run.width;
  if (static_cast<std::ptrdiff_t>(needed) > run.bound) {
    if (needed > limit) return Outcome::kNoRoom;
    if (general) return Outcome::kGeneral;
    // Each row needs room for `needed` characters and the room past them.
    makeRowRoom<kLaneGroups>(run, needed);
  }
  if (general) return Outcome::kGeneral;
  // Nothing is logged: the line is uniform (see LineUndo).
  if (input == U' ') {
    syncLine<kLaneGroups>(run, previousWidthOf(run));
    run.undo.saveBeforeBlank(run.line, input);
  }
  place<kRightToLeft, kLaneGroups>(run, glyph, measured.overlap, measured.smushed);
  // The caller leaves room for it (see Run).
  run.input[run.joined] = input;
  ++run.joined;
  return Outcome::kJoined;
}

template <typename Cell>
template <bool kRightToLeft>
inline char32_t PreparedJoin<Cell>::pair(PairTest& pairs, char32_t lineChar, char32_t glyphChar,
                                         std::size_t previousWidth, std::size_t glyphWidth,
                                         bool narrow) {
  const char32_t left = kRightToLeft ? glyphChar : lineChar;
  const char32_t right = kRightToLeft ? lineChar : glyphChar;
  // The memo has no answer for a pair with a blank (see PairTest): those, and
  // pairs not met yet, are asked of the pair test.
  const std::uint8_t known = pairs.known(left, right);
  if (known != 0) {
    if (narrow || known == PairTest::kMemoNoSmush) return smush::kNoSmush;
    return static_cast<char32_t>(known - 1);
  }
  return pairs.pair<kRightToLeft>(lineChar, glyphChar, previousWidth, glyphWidth);
}

template <typename Cell>
void PreparedJoin<Cell>::makeKnownPairs() {
  knownPairTable_ = std::make_unique<KnownPair[]>(kKnownPairs);
  for (PreparedGlyph& glyph : glyphs_) markKnownRows(glyph);
}

template <typename Cell>
template <bool kRightToLeft, std::size_t kLaneGroups, bool kKnown>
auto PreparedJoin<Cell>::measure(const Run& run, const PreparedGlyph& glyph) -> Measured {
  if constexpr (kKnown) {
    // Right after a glyph whose pair with this one was measured before, the answer
    // is known, unless that glyph added too few columns for the rows older glyphs
    // decide to be further (see KnownPair): prose meets the same pairs again and again.
    const std::uint32_t key = pairKey(run.previousKey, glyph);
    const KnownPair& known = knownPairTable_[knownPairSlot(key)];
    if (known.key == key && run.added >= known.slack) {
      std::memcpy(smushed_.data(), &known.merged, sizeof known.merged);
      return {known.overlap, known.smushed};
    }
  }
  const LineEdge edge{run.ends, run.cells, run.stride, run.width, previousWidthOf(run)};
  if constexpr (kKnown) {
    return measureKnown<kRightToLeft, kLaneGroups>(edge, run.pairs, glyph, run.previousKey);
  } else {
    return measureRows<kRightToLeft, kLaneGroups>(edge, run.pairs, glyph).measured;
  }
}

template <typename Cell>
template <bool kRightToLeft, std::size_t kLaneGroups>
auto PreparedJoin<Cell>::measureKnown(LineEdge line, PairTest& pairs, const PreparedGlyph& glyph,
                                      std::uint32_t previousKey) -> Measured {
  const RowsMeasured found = measureRows<kRightToLeft, kLaneGroups>(line, pairs, glyph);
  const std::uint32_t previousId = previousKey >> 16;
  if (previousId == kNoPairId || glyph.pairId == kNoPairId) return found.measured;
  // The rows whose gaps glyphs before the previous one decide: its blank rows, but left to
  // right those where this glyph is blank too, whose gap is at least its width on a line
  // that is not empty. Known from now on if the rows that were the closest are the previous
  // glyph's own.
  const unsigned previousBlank = previousId == 0 ? 0u : glyphs_[previousId - 1].blankRows;
  const unsigned olderRows =
      kRightToLeft ? previousBlank : previousBlank & ~unsigned{glyph.blankRows};
  if ((found.closestRows & olderRows) != 0) return found.measured;
  // A glyph that far away moves in by its whole width whatever touches: so it does whenever
  // the rows older glyphs decide are as far.
  const std::ptrdiff_t closest =
      found.far ? static_cast<std::ptrdiff_t>(glyph.width) - 1 : found.closest;
  // The rows older glyphs decide have gaps above `closest` when their least edge plus
  // the previous glyph's `added` less one is (see Run::added).
  std::ptrdiff_t slack = INT8_MIN;
  if (olderRows != 0) {
    const std::int32_t* const edges = lanes_.data() + glyph.firstLane;
    std::int32_t edge = INT32_MAX;
    for (unsigned older = olderRows; older != 0; older &= older - 1) {
      edge = std::min(edge, edges[std::countr_zero(older)]);
    }
    slack = std::max<std::ptrdiff_t>(closest - edge + 2, INT8_MIN);
  }
  // A pair too wide for the entry's fields (glyphs of over a hundred columns) is measured
  // every time.
  if (slack > INT8_MAX || found.measured.overlap > UINT8_MAX) return found.measured;
  const std::uint32_t key = pairKey(previousKey, glyph);
  std::uint64_t merged = 0;
  std::memcpy(&merged, smushed_.data(), sizeof merged);
  knownPairTable_[knownPairSlot(key)] = KnownPair{key,
                                                  static_cast<std::uint8_t>(found.measured.overlap),
                                                  static_cast<std::uint8_t>(found.measured.smushed),
                                                  static_cast<std::int8_t>(slack),
                                                  0,
                                                  merged};
  return found.measured;
}

template <typename Cell>
template <bool kRightToLeft, std::size_t kLaneGroups>
auto PreparedJoin<Cell>::measureRows(const LineEdge& line, PairTest& pairs,
                                     const PreparedGlyph& glyph) -> RowsMeasured {
  const std::int32_t* const edges = lanes_.data() + glyph.firstLane;
  const std::int32_t* const ends = line.ends;
  // As the general join measures, from the prepared rows, a group of lanes at a
  // time: the smallest gap, then the touching pairs of the rows that have it.
  const ClosestRows found =
      closestRows<kRightToLeft>(edges, ends, laneCount<kLaneGroups>(), line.width);
  const std::ptrdiff_t closest = found.gap;
  // A glyph that far away moves in by its whole width whatever touches.
  if (closest >= static_cast<std::ptrdiff_t>(glyph.width)) {
    return {{glyph.width, 0}, closest, found.rows, true};
  }
  // Two glyphs of which one is narrower than two columns do not smush in FIGlet 2.2.5.
  const bool narrow = std::min<std::size_t>(line.previousWidth, glyph.width) < pairs.narrowBelow();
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
    const char32_t lineChar = line.cells[r * line.stride + static_cast<std::size_t>(end - 1)];
    const char32_t merging =
        pair<kRightToLeft>(pairs, lineChar, glyphChar, line.previousWidth, glyph.width, narrow);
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
  const std::uint64_t smushed = further && overlap == closest + 1 ? touching : 0;
  const auto result = static_cast<std::size_t>(std::max<std::ptrdiff_t>(overlap, 0));
  return {{result, smushed}, closest, found.rows, false};
}

template <typename Cell>
template <bool kRightToLeft, std::size_t kLaneGroups>
void PreparedJoin<Cell>::place(Run& run, const PreparedGlyph& glyph, std::size_t overlap,
                               std::uint64_t smushed) {
  // The rows all have the glyph's width, so the line's rows keep one length (the
  // lengths are written when the line is brought up to date, see syncLine). The
  // glyph's leading blanks within the overlap give way to the line; from its
  // first visible character on, each row lands on blanks or past the row's end,
  // but for the touching pairs that smush, put right after.
  const std::size_t stride = run.stride;
  const std::ptrdiff_t base =
      static_cast<std::ptrdiff_t>(run.width) - static_cast<std::ptrdiff_t>(overlap);
  // The overlap is at most the glyph's width, so the rows grow to the glyph's end.
  const auto length = static_cast<std::uint32_t>(base + static_cast<std::ptrdiff_t>(glyph.width));
  const PreparedRow* const glyphRows = rows_.data() + glyph.firstRow;
  const std::int32_t* const glyphLanes = lanes_.data() + glyph.firstLane;
  const std::size_t lanes = laneCount<kLaneGroups>();
  Cell* const lineCells = run.cells;
  // From the glyph's first visible character, or its end: `from` is at most its
  // width, and the copy at most reaches the row's new end plus the room past it.
  const std::size_t height = height_;
  std::ptrdiff_t rowStart = base;
  if (sizeof(Cell) == 1 && kLaneGroups != 0 && glyph.width <= kRowSlack<Cell>) {
    // The rows of a glyph no wider than the room past a row's end are copied in one
    // fixed-size move each, without asking how much; where each starts is found
    // for all rows at once, as 16-bit lanes (the glyph is that narrow), from the
    // rows' edges: a row's leading blanks, but for a blank row right to left, whose
    // edge is its last column (see prepare).
    const std::int32_t* const edges = glyphLanes;
    lanes::Int32x4 low = lanes::load(edges);
    lanes::Int32x4 high = lanes::load(edges + lanes - lanes::kLanes);
    if constexpr (kRightToLeft) {
      const std::int32_t* const glyphEnds = glyphLanes + lanes;
      const lanes::Int32x4 blank = lanes::splat(kNoVisibleEnd);
      // A comparison's lanes are -1 where it holds.
      low -= lanes::load(glyphEnds) == blank;
      high -= lanes::load(glyphEnds + lanes - lanes::kLanes) == blank;
    }
    alignas(16) std::uint16_t froms[2 * lanes::kLanes];
    const lanes::Int16x8 starts =
        lanes::min(lanes::narrow(low, high), lanes::splat16(static_cast<std::int16_t>(overlap)));
    std::memcpy(froms, &starts, sizeof starts);
    const auto copyRowAt = [&](std::size_t r) noexcept {
      const auto from = static_cast<std::ptrdiff_t>(froms[r]);
      std::memcpy(lineCells + (rowStart + from), glyphRows[r].cells + from,
                  kRowSlack<Cell> * sizeof(Cell));
      rowStart += static_cast<std::ptrdiff_t>(stride);
    };
    // With the lanes fixed, so many rows are there for sure: copied without a test.
    constexpr std::size_t kSureRows = kLaneGroups != 0 ? (kLaneGroups - 1) * lanes::kLanes + 1 : 0;
    for (std::size_t r = 0; r < kSureRows; ++r) copyRowAt(r);
    for (std::size_t r = kSureRows; r < kLaneGroups * lanes::kLanes && r < height; ++r) {
      copyRowAt(r);
    }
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
  std::int32_t* const ends = run.ends;
  for (std::uint64_t rows = smushed; rows != 0; rows &= rows - 1) {
    const auto r = static_cast<std::size_t>(std::countr_zero(rows));
    Cell* const row = lineCells + r * stride;
    row[static_cast<std::ptrdiff_t>(ends[r]) - 1] = merged[r];
  }
  const std::int32_t* const glyphEnds = glyphLanes + lanes;
  const lanes::Int32x4 baseLanes = lanes::splat(static_cast<std::int32_t>(base));
  for (std::size_t i = 0; i < lanes; i += lanes::kLanes) {
    lanes::store(ends + i,
                 lanes::max(lanes::load(ends + i), lanes::load(glyphEnds + i) + baseLanes));
  }
  run.added = static_cast<std::int32_t>(glyph.width - overlap);
  run.width = length;
  run.longest = std::max(run.longest, length);
  if constexpr (kLaneGroups != 0) {
    // The rows visible in this glyph now end with its own last characters, but
    // where a lone one was smushed; a line of no width is as good as empty.
    run.previousKey = length == 0                       ? kEmptyLineKey
                      : (smushed & glyph.loneRows) == 0 ? previousKeyOf(glyph)
                                                        : kNoPreviousKey;
  }
}

template class PreparedJoin<char8_t>;
template class PreparedJoin<char32_t>;

}  // namespace banner
