// The prepared join: glyphs whose rows share one length, joined onto a uniform line fast.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "banner/figfont.h"
#include "line_rows.h"
#include "line_undo.h"
#include "pair_test.h"

namespace banner {

// A glyph's rows as the join reads them, in the line's direction, made once per
// glyph: a glyph whose rows share one length, joining a uniform line (see
// LineRows), is measured and placed from these alone, several rows at a time,
// each row copied whole onto its place and the smushed characters written after.
// It joins as the general join would (LineBuilder), which a test and the fuzz
// target check on every font and option set. Its caller gives it uniform lines
// only; when it cannot take a glyph (rows of several lengths, more than 64 rows
// or wider than 256 columns, or a join that would put characters before a row's
// start), it says so and the general join takes the glyph.
//
// It reads and writes the line only through the LineRows, PairTest and LineUndo
// it is given.
template <typename Cell>
class PreparedJoin {
 public:
  PreparedJoin(std::size_t height, std::size_t laneCount, bool rightToLeft, bool fullSize);

  enum class Outcome { kJoined, kNoRoom, kGeneral };
  // Joins `glyph` of `font` as it draws `input` onto the uniform `line`, if the
  // line's longest row then holds at most `limit` characters: kJoined, or kNoRoom
  // with the line unchanged; kGeneral, with the line unchanged, when the glyph is
  // for the general join.
  Outcome join(LineRows<Cell>& line, PairTest& pairs, LineUndo<Cell>& undo, const FigFont& font,
               const Glyph& glyph, char32_t input, std::size_t limit);

  // Joins the characters of `chars` one by one onto the uniform `line`, from the
  // first, while each is ASCII and drawn by a glyph prepared before
  // (asciiGlyphs[c], nullptr when not known) and the line still holds at most
  // `limit` characters in its longest row and `inputLimit` characters in all: the
  // common case, taken in one loop. Tells how many it joined, and whether it
  // stopped at one the line has no room for (`noRoom`, the line unchanged); else
  // the next one, if any, is for join or the general join. For one font,
  // asciiGlyphs[c] is always nullptr or one glyph: the join keeps what it found of it.
  struct KnownJoins {
    std::size_t joined;
    bool noRoom;
  };
  KnownJoins joinKnown(LineRows<Cell>& line, PairTest& pairs, LineUndo<Cell>& undo,
                       const FigFont& font, const std::array<const Glyph*, 128>& asciiGlyphs,
                       std::u32string_view chars, std::size_t limit, std::size_t inputLimit);

 private:
  struct PreparedRow {
    const Cell* cells;  // in the font's cells, or in a mirrored block
    std::uint32_t size;
    std::uint32_t leading;  // blanks on the side that joins the line
  };
  struct PreparedGlyph {
    std::uint32_t firstRow;   // into rows_
    std::uint32_t firstLane;  // into lanes_
    std::uint32_t width;      // of every row
    // Of its first kMostKnownRows rows, as bits, once the table of known pairs is made (see
    // markKnownRows): its rows with nothing visible, and those with one visible character
    // (which a smush may replace); until then no rows, and every row.
    std::uint8_t blankRows;
    std::uint8_t loneRows;
    std::uint16_t pairId;  // its half of a pair's key (see pairKey), or kNoPairId
  };
  // What a glyph's measure gave right after another one (see measure). The
  // previous glyph decides the gaps and the touching pairs of its visible rows;
  // its blank rows, whose ends lie further back, only count where their gap is the
  // smallest or less. So the same answer holds whenever those rows are further:
  // whenever the previous glyph added `slack` columns to the line or more, for a
  // blank row's end lay within the line before it (see Run::added).
  struct KnownPair {
    std::uint32_t key;     // pairKey of the two, 0 when the entry is empty
    std::uint8_t overlap;  // as measure returns it
    std::uint8_t smushed;  // the rows that smush, as bits
    std::int8_t slack;     // at most 0 when the previous glyph has no rows that count
    std::uint8_t unused;
    std::uint64_t merged;  // the smushed characters, a byte per row
  };
  static_assert(sizeof(KnownPair) == 16);
  static constexpr std::size_t kMostKnownRows = 8;
  // A direct-mapped table: 16 KiB, for the few hundred pairs of a prose text.
  static constexpr std::size_t kKnownPairBits = 10;
  static constexpr std::size_t kKnownPairs = std::size_t{1} << kKnownPairBits;
  // A pair's key: the previous one's id in the high half, the glyph's in the low. A
  // glyph's id is its index into glyphs_ plus one; id 0 stands for an empty line (every
  // row blank and of no length: the glyph's measure depends on nothing else), and
  // kNoPairId for a glyph or a line state no pair is kept for. No key with kNoPairId in
  // it is ever stored, and a stored key is never 0.
  static constexpr std::uint16_t kNoPairId = 0xFFFF;
  static constexpr std::uint32_t kEmptyLineKey = 0;
  static constexpr std::uint32_t kNoPreviousKey = std::uint32_t{kNoPairId} << 16;
  static std::uint32_t previousKeyOf(const PreparedGlyph& glyph) noexcept {
    return std::uint32_t{glyph.pairId} << 16;
  }
  static std::uint32_t pairKey(std::uint32_t previousKey, const PreparedGlyph& glyph) noexcept {
    return previousKey | glyph.pairId;
  }
  // The entry of the table of known pairs for a key (Fibonacci hashing).
  static std::size_t knownPairSlot(std::uint32_t key) noexcept {
    return (key * 0x9E3779B1u) >> (32 - kKnownPairBits);
  }

  // What a run of joins reads and writes of the line, held in locals while it runs
  // (the stores of a join would otherwise make the compiler read the line again
  // for the next); syncLine brings the line up to date, endRun at the end. The
  // characters joined are chars[0, joined), written to input[0, joined) as they
  // are, which has room up to input[inputRoom - 1]; the line counts them up to
  // chars[synced - 1], and its lengths are `width` once it counts them all. Its
  // previous glyph's width is previousWidth until the run joins one (see
  // previousWidthOf).
  struct Run {
    LineRows<Cell>& line;
    PairTest& pairs;
    LineUndo<Cell>& undo;
    std::int32_t* ends;  // the line's visible ends
    const char32_t* chars;
    std::size_t joined;
    std::size_t synced;
    char32_t* input;
    std::size_t inputRoom;
    Cell* cells;
    std::size_t stride;
    std::size_t limit;     // on the longest row
    std::ptrdiff_t bound;  // rowBound of the stride and the limit
    std::uint32_t width;   // of every row
    std::uint32_t longest;
    std::size_t previousWidth;
    // previousKeyOf the glyph this run placed last, while its visible rows hold its own
    // last characters (a pair a KnownPair can answer); kEmptyLineKey on an empty line;
    // else kNoPreviousKey.
    std::uint32_t previousKey;
    // With a previous glyph, the columns it added to the line: a gap in one of its
    // blank rows is then at least the next glyph's edge there plus `added` less one, for
    // the row reached no further than the line's width before the glyph (or its first
    // column, on an empty line).
    std::int32_t added;
  };
  template <std::size_t kLaneGroups>
  [[gnu::always_inline]] inline Run startRun(LineRows<Cell>& line, PairTest& pairs,
                                             LineUndo<Cell>& undo, const char32_t* chars,
                                             std::size_t limit) const;
  // With the width of the glyph joined last.
  // (Run& is only ever passed to functions inlined: the run stays in registers.)
  template <std::size_t kLaneGroups>
  [[gnu::always_inline]] inline void syncLine(Run& run, std::size_t previousWidth) const noexcept;
  template <std::size_t kLaneGroups>
  [[gnu::always_inline]] inline void endRun(Run& run, std::size_t previousWidth) noexcept;
  // The width of the glyph joined last, of those of a run of known joins (joinKnownIn).
  std::size_t previousWidthOf(const Run& run) const noexcept {
    if (run.joined == 0) return run.previousWidth;
    return glyphs_[static_cast<std::size_t>(asciiIndex_[run.chars[run.joined - 1]])].width;
  }
  // Room for more characters of the line's input (see Run).
  template <std::size_t kLaneGroups>
  [[gnu::always_inline]] inline void makeInputRoom(Run& run) const;
  // The most characters a row of `stride` cells holds with the room past it, or `limit` if fewer:
  // a join that needs no more than this needs no room and can have it.
  static std::ptrdiff_t rowBound(std::size_t stride, std::size_t limit) noexcept {
    const std::ptrdiff_t roomFor =
        static_cast<std::ptrdiff_t>(stride) - static_cast<std::ptrdiff_t>(kRowSlack<Cell>);
    return std::min(roomFor, static_cast<std::ptrdiff_t>(std::min<std::size_t>(
                                 limit, static_cast<std::size_t>(PTRDIFF_MAX))));
  }
  // Room for `needed` characters in every row.
  template <std::size_t kLaneGroups>
  [[gnu::always_inline]] inline void makeRowRoom(Run& run, std::size_t needed) const;
  // The key of the line's last glyph for the pair it makes with the next, and the
  // run's `added` for it: as the last run left them, while the line is as that run
  // left it (it holds the same characters, see LineRows).
  struct Previous {
    std::uint32_t key;
    std::int32_t added;
  };
  Previous previousFor(const LineRows<Cell>& line) const noexcept {
    if (&line != lastLine_ || line.input.size() != lastInputSize_ ||
        line.input.cuts() != lastInputCuts_) {
      return {kNoPreviousKey, 0};
    }
    return last_;
  }

  // The table is made once kMeasuresBeforeKnown joins have been measured without it: a short
  // text would spend more on making the table than it saves. Until then the joins take a way
  // of their own (kKnown false below), with the measure inline and nothing about known pairs
  // in it: with the measure out of line, as it was, a line of 100 characters took 10 % longer.
  static constexpr std::uint32_t kMeasuresBeforeKnown = 128;
  // Whether the joins take the way with the table of known pairs: only once it is made, and
  // only where a pair's key is known (the lanes fixed).
  template <std::size_t kLaneGroups>
  bool withKnownPairs() const noexcept {
    return kLaneGroups != 0 && knownPairTable_ != nullptr;
  }
  // Whether joins measured without the table count towards it: with the lanes fixed, and
  // glyphs measured at all.
  template <std::size_t kLaneGroups>
  bool countsMeasures() const noexcept {
    return kLaneGroups != 0 && !fullSize_ && knownPairTable_ == nullptr;
  }
  // Counts `count` joins measured without the table, and makes it once there were enough.
  template <std::size_t kLaneGroups>
  void countMeasures(std::size_t count) {
    if (!countsMeasures<kLaneGroups>()) return;
    measuresBeforeKnown_ -=
        static_cast<std::uint32_t>(std::min<std::size_t>(count, measuresBeforeKnown_));
    if (measuresBeforeKnown_ == 0) makeKnownPairs();
  }
  [[gnu::noinline]] void makeKnownPairs();
  // Marks the glyph's blank and lone rows, which only the known pairs ask for: a short text
  // that never makes the table does not pay for them. Before, every row reads as lone, so
  // that a glyph smushed anywhere is no previous glyph.
  void markKnownRows(PreparedGlyph& glyph) const noexcept;

  // The glyph prepared, or nullptr when it is for the general join.
  const PreparedGlyph* prepared(const FigFont& font, const Glyph& glyph);
  // Prepares the glyph, and notes in `index` (its indexOf) where it went or that it is uneven.
  [[gnu::noinline]] const PreparedGlyph* prepare(const FigFont& font, const Glyph& glyph,
                                                 std::int32_t& index);
  // Where the prepared glyph is found for a glyph of the font: into glyphs_, or below 0.
  std::int32_t& indexOf(const FigFont& font, const Glyph& glyph) {
    if (glyph.code >= 0 && glyph.code < std::int64_t{kCodeIndexSize}) {
      return codeIndex_[static_cast<std::size_t>(glyph.code)];
    }
    return otherIndexOf(font, glyph);
  }
  [[gnu::noinline]] std::int32_t& otherIndexOf(const FigFont& font, const Glyph& glyph);
  // Where a glyph's prepared rows and its lanes (count per array) go.
  struct PreparedLanes {
    PreparedRow* rows;
    std::int32_t* lanes;
    std::size_t count;
  };
  // Prepares the rows, mirrored into `mirrored` right to left; false if they were not all of
  // one length after all (the caller knows they are, right to left: see evenRows).
  template <bool kRightToLeft>
  static bool prepareRows(const FigFont::RowSpan* spans, const Cell* cells, std::size_t height,
                          PreparedLanes into, Cell* mirrored, std::size_t mirroredStride) noexcept;
  static bool evenRows(const FigFont::RowSpan* spans, std::size_t height) noexcept;
  // Room for the glyphs of a short banner at first, in blocks the allocator keeps at hand
  // (glibc's cache of freed blocks takes them up to 1 KiB, for fonts up to 6 rows high); past
  // them room for a text's, at once.
  static constexpr std::size_t kGlyphsAtFirst = 10;
  static constexpr std::size_t kGlyphsNext = 64;
  void reserveGlyphs(std::size_t count);
  // Forgets what was prepared of another font.
  [[gnu::noinline]] void startFont(const FigFont& font);
  // The prepared glyph of ASCII character `c` (into glyphs_), or -1 (joinKnown).
  [[gnu::always_inline]] inline std::int32_t knownIndex(
      char32_t c, const FigFont& font, const std::array<const Glyph*, 128>& asciiGlyphs) noexcept;

  // Calls join(rightToLeft, laneGroups) with the two as types, so that each way has
  // its own code: std::true_type when right to left, and the rows' groups of lanes
  // when fixed, else 0.
  template <typename Join>
  auto withFixedLanes(Join join);
  // kLaneGroups: the rows' groups of lanes when fixed, else 0.
  template <std::size_t kLaneGroups>
  std::size_t laneCount() const noexcept {
    return kLaneGroups != 0 ? kLaneGroups * lanes::kLanes : laneCount_;
  }
  // kKnown: with the table of known pairs (see kMeasuresBeforeKnown).
  template <bool kRightToLeft, std::size_t kLaneGroups, bool kKnown>
  [[gnu::noinline]] Outcome joinOne(LineRows<Cell>& line, PairTest& pairs, LineUndo<Cell>& undo,
                                    const PreparedGlyph& glyph, char32_t input, std::size_t limit);
  // Without the table, it joins at most `most` characters.
  template <bool kRightToLeft, std::size_t kLaneGroups, bool kKnown>
  KnownJoins joinKnownIn(LineRows<Cell>& line, PairTest& pairs, LineUndo<Cell>& undo,
                         const FigFont& font, const std::array<const Glyph*, 128>& asciiGlyphs,
                         std::u32string_view chars, std::size_t limit, std::size_t inputLimit,
                         std::size_t most);
  template <bool kRightToLeft, std::size_t kLaneGroups, bool kKnown>
  [[gnu::always_inline]] inline Outcome joinGlyph(Run& run, const PreparedGlyph& glyph,
                                                  char32_t input, std::size_t limit);
  // A glyph's overlap, and its rows that smush as bits (their characters in smushed_).
  struct Measured {
    std::size_t overlap;
    std::uint64_t smushed;
  };
  // From the table of known pairs where it can (kKnown), else measured.
  template <bool kRightToLeft, std::size_t kLaneGroups, bool kKnown>
  [[gnu::always_inline]] inline Measured measure(const Run& run, const PreparedGlyph& glyph);
  // What a glyph's measure reads of the line.
  struct LineEdge {
    const std::int32_t* ends;
    const Cell* cells;
    std::size_t stride;
    std::uint32_t width;
    std::size_t previousWidth;
  };
  // Measured from the prepared rows, and remembered where a KnownPair can answer it again.
  // Inline, though most joins of prose find their pair known: out of line, wrapped texts of
  // seldom repeated words took 4 % longer.
  template <bool kRightToLeft, std::size_t kLaneGroups>
  [[gnu::always_inline]] inline Measured measureKnown(LineEdge line, PairTest& pairs,
                                                      const PreparedGlyph& glyph,
                                                      std::uint32_t previousKey);
  // What measuring the prepared rows found: the measure, and the smallest gap and the rows
  // that have it (`far` when the glyph moves in by its whole width, whatever touches).
  struct RowsMeasured {
    Measured measured;
    std::ptrdiff_t closest;
    std::uint64_t closestRows;
    bool far;
  };
  template <bool kRightToLeft, std::size_t kLaneGroups>
  [[gnu::always_inline]] inline RowsMeasured measureRows(const LineEdge& line, PairTest& pairs,
                                                         const PreparedGlyph& glyph);
  template <bool kRightToLeft, std::size_t kLaneGroups>
  [[gnu::always_inline]] inline void place(Run& run, const PreparedGlyph& glyph,
                                           std::size_t overlap, std::uint64_t smushed);
  // The pair test for a glyph `glyphWidth` wide, the memo read directly; `narrow`
  // when either glyph is too narrow to smush.
  template <bool kRightToLeft>
  [[gnu::always_inline]] static inline char32_t pair(PairTest& pairs, char32_t lineChar,
                                                     char32_t glyphChar, std::size_t previousWidth,
                                                     std::size_t glyphWidth, bool narrow);

  std::size_t height_;
  std::size_t laneCount_;
  bool rightToLeft_;
  bool fullSize_;  // glyphs keep their whole width: nothing is measured

  const FigFont* font_ = nullptr;
  // indexOf: per code below kCodeIndexSize, and per glyph of the font for the others, whose
  // table is made when the first of them is asked for: a text in ASCII does not pay for a
  // table the size of a font of many glyphs.
  static constexpr std::size_t kCodeIndexSize = 128;
  std::array<std::int32_t, kCodeIndexSize> codeIndex_{};
  std::vector<std::int32_t> otherIndex_;
  std::array<std::int32_t, 128> asciiIndex_{};  // per ASCII character, the same (joinKnown)
  std::vector<PreparedGlyph> glyphs_;
  // Grown by a glyph at a time and written in place: not zero-filled first.
  std::vector<PreparedRow, detail::DefaultInitAllocator<PreparedRow>> rows_;
  // Per prepared glyph, kLaneArrays arrays of lanes padded like the line's visible
  // ends, one after another: each row's edge as measuring counts it; its visible
  // end as placing adds it to the line (far below any column for a blank row, and
  // for the padding); its first visible character, 0 when none (as a row's end reads).
  static constexpr std::size_t kLaneArrays = 3;
  std::vector<std::int32_t, detail::DefaultInitAllocator<std::int32_t>> lanes_;
  // Right to left: each prepared glyph's rows mirrored, each row followed by room.
  std::vector<std::unique_ptr<Cell[]>> mirroredBlocks_;
  // The closest rows of a prepared glyph are found as the bits of a 64-bit word.
  static constexpr std::size_t kMostRows = 64;
  // A prepared glyph's smushed characters, per row, while it is joined; a KnownPair holds
  // those of the first kMostKnownRows as one word.
  std::array<Cell, kMostRows> smushed_{};
  // The pairs measured, made once enough joins have been (see kMeasuresBeforeKnown).
  std::unique_ptr<KnownPair[]> knownPairTable_;
  std::uint32_t measuresBeforeKnown_ = kMeasuresBeforeKnown;
  // The line as the last run left it (see previousFor): the rows, how many characters
  // they held and how often theirs had been cut, and the run's previous glyph.
  const LineRows<Cell>* lastLine_ = nullptr;
  std::size_t lastInputSize_ = 0;
  std::uint64_t lastInputCuts_ = 0;
  Previous last_{kNoPreviousKey, 0};
  // indexOf for a glyph the general join takes: rows of several lengths, or wider
  // than kWidestPrepared (right to left, its mirrored rows would be kept for each
  // such glyph used, and a hostile font could make them gigabytes).
  static constexpr std::int32_t kUneven = -2;
  static constexpr std::uint32_t kWidestPrepared = 256;
};

extern template class PreparedJoin<char8_t>;
extern template class PreparedJoin<char32_t>;

}  // namespace banner
