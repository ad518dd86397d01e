// The prepared join: glyphs whose rows share one length, joined onto a uniform line fast.
#pragma once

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
    // (which a smush may replace).
    std::uint8_t blankRows;
    std::uint8_t loneRows;
  };
  // What a glyph's measure gave right after another one (see measure). The
  // previous glyph decides the gaps and the touching pairs of its visible rows;
  // its blank rows, whose ends lie further back, only count where their gap is
  // `closest` or less. So the same answer holds whenever those rows are further.
  struct KnownPair {
    std::uint32_t key;      // pairKey of the two, 0 when the entry is empty
    std::int16_t closest;   // the smallest gap, or the glyph's width less one
    std::uint16_t overlap;  // as measure returns it
    std::uint8_t smushed;   // the rows that smush, as bits
    std::uint8_t checked;   // the previous glyph's blank rows
    std::uint64_t merged;   // the smushed characters, a byte per row
  };
  static constexpr std::size_t kMostKnownRows = 8;
  static constexpr std::size_t kKnownPairs = 1024;  // a direct-mapped table
  static constexpr std::uint32_t kNoPrevious = UINT32_MAX;
  static std::uint32_t pairKey(std::uint32_t previous, std::uint32_t glyph) noexcept {
    return (previous << 16 | glyph) + 1;
  }
  // What a run of joins reads and writes of the line, held in locals while it runs
  // (the stores of a join would otherwise make the compiler read the line again
  // for the next); startRun reads it, endRun writes it back.
  struct Run {
    LineRows<Cell>& line;
    PairTest& pairs;
    LineUndo<Cell>& undo;
    Cell* cells;
    std::size_t stride;
    std::uint32_t width;  // of every row
    std::uint32_t longest;
    std::size_t previousWidth;
    const std::uint8_t* pairMemo;
    std::uint32_t memoChars;  // PairTest::kMemoChars when there is a memo, else 0
    std::size_t narrowBelow;  // PairTest::narrowBelow
    // The glyph this run placed last, into glyphs_, while its visible rows hold
    // its own last characters (a pair a KnownPair can answer); else kNoPrevious.
    // Kept only once there is a table of known pairs.
    std::uint32_t previous;
    KnownPair* knownPairs;     // the table, or nullptr before it is made
    std::uint32_t untilKnown;  // joins to measure before it is made
  };
  Run startRun(LineRows<Cell>& line, PairTest& pairs, LineUndo<Cell>& undo) const noexcept;
  void endRun(const Run& run) noexcept;

  // The entry of the table of known pairs for glyph after previous.
  static KnownPair& knownPairSlot(KnownPair* table, std::uint32_t previous,
                                  std::uint32_t glyph) noexcept {
    return table[(previous * 37 + glyph) & (kKnownPairs - 1)];
  }
  // The table is made once kMeasuresBeforeKnown joins have been measured without it: a short
  // text would spend more on making the table than it saves. The count is kept in the run, so
  // that before the table a join pays one decrement for it.
  static constexpr std::uint32_t kMeasuresBeforeKnown = 128;
  [[gnu::noinline]] KnownPair* makeKnownPairs();
  // Marks the glyph's blank and lone rows, which only the known pairs ask for: a short text
  // that never makes the table does not pay for them.
  void markKnownRows(PreparedGlyph& glyph) const noexcept;

  // The glyph prepared, or nullptr when it is for the general join.
  const PreparedGlyph* prepared(const FigFont& font, const Glyph& glyph);
  [[gnu::noinline]] const PreparedGlyph* prepare(const FigFont& font, const Glyph& glyph);
  // Forgets what was prepared of another font.
  [[gnu::noinline]] void startFont(const FigFont& font);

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
  template <bool kRightToLeft, std::size_t kLaneGroups>
  [[gnu::noinline]] Outcome joinOne(LineRows<Cell>& line, PairTest& pairs, LineUndo<Cell>& undo,
                                    const PreparedGlyph& glyph, char32_t input, std::size_t limit);
  template <bool kRightToLeft, std::size_t kLaneGroups>
  KnownJoins joinKnownIn(LineRows<Cell>& line, PairTest& pairs, LineUndo<Cell>& undo,
                         const FigFont& font, const std::array<const Glyph*, 128>& asciiGlyphs,
                         std::u32string_view chars, std::size_t limit, std::size_t inputLimit);
  template <bool kRightToLeft, std::size_t kLaneGroups>
  [[gnu::always_inline]] inline Outcome joinGlyph(Run& run, const PreparedGlyph& glyph,
                                                  char32_t input, std::size_t limit);
  template <bool kRightToLeft, std::size_t kLaneGroups>
  [[gnu::always_inline]] inline std::size_t measure(Run& run, const PreparedGlyph& glyph,
                                                    std::uint64_t& smushed);
  template <bool kRightToLeft, std::size_t kLaneGroups>
  [[gnu::always_inline]] inline void place(Run& run, const PreparedGlyph& glyph,
                                           std::size_t overlap, std::uint64_t smushed);
  // The pair test for a glyph `glyphWidth` wide, the memo read directly; `narrow`
  // when either glyph is too narrow to smush.
  template <bool kRightToLeft>
  [[gnu::always_inline]] static inline char32_t pair(Run& run, char32_t lineChar,
                                                     char32_t glyphChar, std::size_t glyphWidth,
                                                     bool narrow);
  template <bool kRightToLeft>
  [[gnu::noinline]] static char32_t pairOutOfLine(PairTest& pairs, char32_t lineChar,
                                                  char32_t glyphChar, std::size_t previousWidth,
                                                  std::size_t glyphWidth);

  std::size_t height_;
  std::size_t laneCount_;
  bool rightToLeft_;
  bool fullSize_;  // glyphs keep their whole width: nothing is measured

  const FigFont* font_ = nullptr;
  std::vector<std::int32_t> index_;             // per glyph of the font: into glyphs_, or below 0
  std::array<std::int32_t, 128> asciiIndex_{};  // per ASCII character, the same (joinKnown)
  std::vector<PreparedGlyph> glyphs_;
  std::vector<PreparedRow> rows_;
  // Per prepared glyph, kLaneArrays arrays of lanes padded like the line's visible
  // ends, one after another: each row's edge as measuring counts it; its visible
  // end as placing adds it to the line (far below any column for a blank row, and
  // for the padding); its first visible character, 0 when none (as a row's end reads).
  static constexpr std::size_t kLaneArrays = 3;
  std::vector<std::int32_t> lanes_;
  // Right to left: each prepared glyph's rows mirrored, each row followed by room.
  std::vector<std::unique_ptr<Cell[]>> mirroredBlocks_;
  // A prepared glyph's smushed characters, per row, while it is joined: at least
  // kMostKnownRows, which a KnownPair holds as one word.
  std::vector<Cell> smushed_;
  // The pairs measured, made once enough joins have been (see kMeasuresBeforeKnown).
  std::unique_ptr<KnownPair[]> knownPairs_;
  std::uint32_t measuresBeforeKnown_ = kMeasuresBeforeKnown;
  // index_ for a glyph the general join takes: rows of several lengths, or wider
  // than kWidestPrepared (right to left, its mirrored rows would be kept for each
  // such glyph used, and a hostile font could make them gigabytes).
  static constexpr std::int32_t kUneven = -2;
  static constexpr std::uint32_t kWidestPrepared = 256;
  // The closest rows of a prepared glyph are found as the bits of a 64-bit word.
  static constexpr std::size_t kMostRows = 64;
};

extern template class PreparedJoin<char8_t>;
extern template class PreparedJoin<char32_t>;

}  // namespace banner
