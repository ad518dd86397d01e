// One line of output under construction: glyph rows fitted or smushed onto it, undoable.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "banner/figfont.h"
#include "smush.h"

namespace banner {

// The characters a line is built of: char8_t for a font drawn in ASCII (nearly
// every one; a byte per cell, and a type that does not alias the line's own
// bookkeeping as char would), char32_t for any other.
template <typename Cell>
const Cell* fontCells(const FigFont& font) noexcept {
  if constexpr (sizeof(Cell) == 1) {
    return font.asciiCells.data();
  } else {
    return font.cells.data();
  }
}

// Row `r` of `glyph` in cells of type Cell.
template <typename Cell>
std::basic_string_view<Cell> fontRow(const FigFont& font, const Glyph& glyph,
                                     std::size_t r) noexcept {
  const FigFont::RowSpan span = font.rowSpans[glyph.firstRow + r];
  return std::basic_string_view<Cell>(fontCells<Cell>(font) + span.offset, span.length);
}

// Glyphs join the line one at a time, each moved as far into it as the layout
// allows (FIGlet 2.2.5's measure: per row, the gap between the line's last visible
// character and the glyph's first, plus one where the touching pair smushes).
//
// Right-to-left lines are kept mirrored, so that a glyph joining on the left is
// appended like any other; row() gives them mirrored and the caller turns them
// round. Before each blank that follows a word the line's state is saved, and
// every character overwritten after that is logged (on a line whose rows all have
// one length, only the rows' last visible characters are saved instead: nothing
// else a join overwrites there was visible), so that a word wrap can go back to
// the line as it was at the end of a word (truncateTo) without laying it out
// again: wrapping costs time in proportion to the text, not to its square.
// A wrap only ever goes back to the start of the line's last run of blanks, which
// is where the newest state was saved, so only that one is kept: a new one
// replaces it and empties the log.
template <typename Cell>
class LineBuilder {
 public:
  // Without `undoable`, nothing is saved or logged and truncateTo can only clear.
  LineBuilder(std::size_t height, const smush::Horizontal& settings, bool rightToLeft,
              bool undoable);

  // Joins `glyph` (nullptr: a glyph of no width; else one of font.glyphs) as it
  // draws `input`, if the line's longest row then holds at most `limit`
  // characters. False, with the line unchanged, if not.
  bool tryJoin(const FigFont& font, const Glyph* glyph, char32_t input, std::size_t limit);
  // Joins the characters of `chars` one by one as tryJoin would, from the first,
  // while each is ASCII and drawn by a glyph met before (asciiGlyphs[c], nullptr
  // when not known) and the line still holds at most `limit` characters in its
  // longest row and `inputLimit` characters in all: the common case, taken in one
  // loop. Tells how many it joined, and whether it stopped at one the line has no
  // room for (`noRoom`, the line unchanged); else the next one, if any, is for tryJoin.
  // For one font, asciiGlyphs[c] is always nullptr or one glyph: the line keeps
  // what it found of it.
  struct KnownJoins {
    std::size_t joined;
    bool noRoom;
  };
  KnownJoins joinKnown(const FigFont& font, const std::array<const Glyph*, 128>& asciiGlyphs,
                       std::u32string_view chars, std::size_t limit, std::size_t inputLimit);

  // The line's width as FIGlet 2.2.5 measures it: its first row.
  std::size_t width() const noexcept { return lengths_.front(); }
  // Its longest row, which is what it holds in memory: a font's glyph rows may
  // differ in length, and only row 0 decides the width.
  std::size_t longest() const noexcept { return longest_; }
  std::size_t height() const noexcept { return height_; }
  // The characters joined so far, in input order.
  std::u32string_view input() const noexcept { return {input_.data(), input_.size()}; }
  // Goes back to the line as it was after its first `characters` characters, where
  // the next one was a blank after a word. False, with the line unchanged, for any
  // other length: the caller then lays the characters out again.
  bool truncateTo(std::size_t characters);
  void clear();

  // Row `r`, mirrored when printing right to left.
  std::basic_string_view<Cell> row(std::size_t r) const noexcept {
    return std::basic_string_view<Cell>(cells_.data() + r * stride_, lengths_[r]);
  }

 private:
  // The overlap with which `glyph` (nullptr: a glyph of no width) would join.
  std::size_t overlapFor(const FigFont& font, const Glyph* glyph);
  // Joins the glyph last measured by overlapFor, with that overlap, recording
  // `input` as the character it draws.
  void join(std::size_t overlap, char32_t input);
  // The longest row the line could have after joining the glyph last measured
  // with `overlap`: each row grows by its glyph row less the overlap, or not at all.
  std::size_t longestAfter(std::size_t overlap) const noexcept {
    return std::size_t{longest_} + glyphLongest_ - std::min<std::size_t>(overlap, glyphLongest_);
  }

  // A row of the glyph being joined (mirrored if need be), with its blank ends:
  // `leading` on the side that joins the line, `trailing` on the other.
  struct GlyphRow {
    const Cell* cells;
    std::uint32_t size;
    std::uint32_t leading;
    std::uint32_t trailing;
  };
  // A character overwritten; or, with kInserted, `column` characters put before the row.
  struct Overwrite {
    std::uint32_t row;
    std::uint32_t column;
    char32_t previous;
  };
  static constexpr char32_t kInserted = 0xFFFFFFFE;
  // The line before its character number `characters` joined; its rows' states are
  // savedLengths_ and savedVisibleEnds_.
  struct Snapshot {
    std::size_t characters;
    std::size_t previousWidth;
    bool uniform;
  };
  // The most overwrites logged for one snapshot (12 bytes each). A real font logs
  // a few per row for each glyph of a word; a hostile one (glyphs that smush away
  // whole, thousands of rows, a word of 262,000 characters) could log gigabytes.
  // Past this the snapshot is dropped, and a wrap lays its line out again instead.
  static constexpr std::size_t kMaxUndoEntries = std::size_t{1} << 20;

  // The pair test, the line's character first; the direction is a template
  // parameter so that the hot loops carry no test of it.
  template <bool kRightToLeft>
  char32_t pair(char32_t lineChar, char32_t glyphChar) noexcept;
  // The pair test's answers for ASCII characters, kept once a line has asked for
  // enough of them (a short banner does not pay for the table): 0 for not known
  // yet, kMemoNoSmush, or the merged character plus one.
  static constexpr std::size_t kMemoChars = 128;
  static constexpr std::uint8_t kMemoNoSmush = 0xFF;
  static constexpr std::size_t kPairsBeforeMemo = 256;
  std::unique_ptr<std::uint8_t[]> pairMemo_;
  std::size_t pairsTested_ = 0;
  template <bool kRightToLeft>
  std::size_t measure();
  template <bool kRightToLeft>
  void place(std::size_t overlap, bool logging);
  // Points the general loops at the rows of `glyph`, the one being joined.
  void setUpGlyphRows(const FigFont& font, const Glyph* glyph);

  // A glyph's rows as joins read them, in the line's direction, made once per
  // glyph: a glyph whose rows share one length, joining a line whose rows do,
  // is measured and placed from these alone.
  struct PreparedRow {
    const Cell* cells;  // in the font's cells, or in a mirrored block
    std::uint32_t size;
    std::uint32_t leading;  // blanks on the side that joins the line
  };
  struct PreparedGlyph {
    std::uint32_t firstRow;   // into preparedRows_
    std::uint32_t firstLane;  // into preparedLanes_
    std::uint32_t width;      // of every row
  };
  // The glyph prepared, or nullptr when its rows differ in length.
  const PreparedGlyph* prepared(const FigFont& font, const Glyph& glyph);
  [[gnu::noinline]] const PreparedGlyph* prepare(const FigFont& font, const Glyph& glyph);
  // Forgets what was prepared of another font.
  [[gnu::noinline]] void startFont(const FigFont& font);
  // What prepared joins read and write of the line, held in locals while they
  // run (the stores of a join would otherwise make the compiler read the members
  // again for the next); startRun reads it, endRun writes it back.
  struct PreparedRun {
    Cell* cells;
    std::size_t stride;
    std::uint32_t width;  // of every row
    std::uint32_t longest;
    std::size_t previousWidth;
    const std::uint8_t* pairMemo;
    std::uint32_t memoChars;  // kMemoChars when there is a memo, else 0
  };
  PreparedRun startRun() noexcept {
    return PreparedRun{cells_.data(),
                       stride_,
                       lengths_.front(),
                       longest_,
                       previousWidth_,
                       pairMemo_.get(),
                       pairMemo_ ? static_cast<std::uint32_t>(kMemoChars) : 0u};
  }
  void endRun(const PreparedRun& run) noexcept {
    longest_ = run.longest;
    previousWidth_ = run.previousWidth;
  }
  // A prepared join's outcome: kRowsMove when it is for the general way.
  enum class PreparedJoin { kJoined, kNoRoom, kRowsMove };
  // kLaneGroups: the rows' groups of lanes when fixed, else 0.
  static constexpr std::size_t kLanesPerGroup = 4;  // lanes::kLanes
  template <std::size_t kLaneGroups>
  std::size_t laneCount() const noexcept {
    return kLaneGroups != 0 ? kLaneGroups * kLanesPerGroup : visibleEnds_.size();
  }
  template <bool kRightToLeft, std::size_t kLaneGroups>
  [[gnu::always_inline]] inline PreparedJoin joinPrepared(PreparedRun& run,
                                                          const PreparedGlyph& glyph,
                                                          char32_t input, std::size_t limit);
  template <bool kRightToLeft, std::size_t kLaneGroups>
  [[gnu::always_inline]] inline std::size_t measurePrepared(PreparedRun& run,
                                                            const PreparedGlyph& glyph,
                                                            std::uint64_t& smushed);
  template <bool kRightToLeft, std::size_t kLaneGroups>
  [[gnu::always_inline]] inline void placePrepared(PreparedRun& run, const PreparedGlyph& glyph,
                                                   std::size_t overlap, std::uint64_t smushed);
  // pair() for a prepared glyph `glyphWidth` wide, the memo read directly; `narrow`
  // when either glyph is too narrow to smush.
  template <bool kRightToLeft>
  [[gnu::always_inline]] inline char32_t preparedPair(PreparedRun& run, char32_t lineChar,
                                                      char32_t glyphChar, std::size_t glyphWidth,
                                                      bool narrow);
  template <bool kRightToLeft>
  [[gnu::noinline]] char32_t pairOutOfLine(char32_t lineChar, char32_t glyphChar,
                                           std::size_t previousWidth, std::size_t glyphWidth);
  // Calls join(rightToLeft, laneGroups) with the two as types, so that each way has
  // its own code: std::true_type when right to left, and the rows' groups of lanes
  // when fixed, else 0.
  template <typename Join>
  auto withFixedLanes(Join join);
  template <bool kRightToLeft, std::size_t kLaneGroups>
  [[gnu::noinline]] PreparedJoin joinOnePrepared(const PreparedGlyph& glyph, char32_t input,
                                                 std::size_t limit);
  template <bool kRightToLeft, std::size_t kLaneGroups>
  KnownJoins joinKnownIn(const FigFont& font, const std::array<const Glyph*, 128>& asciiGlyphs,
                         std::u32string_view chars, std::size_t limit, std::size_t inputLimit);
  // Saves the line before `input` if it is a blank that ends a word.
  [[gnu::always_inline]] inline void saveBeforeBlank(char32_t input);
  // saveBeforeBlank, and tells whether what a join the general way overwrites is
  // to be logged.
  [[gnu::always_inline]] inline bool prepareToLog(std::size_t overlap, char32_t input);
  // Makes every row able to hold `needed` characters.
  void ensureStride(std::size_t needed) {
    if (needed > stride_) growStride(needed);
  }
  void growStride(std::size_t needed);
  void dropSnapshot() noexcept {
    hasSnapshot_ = false;
    log_.clear();
  }
  Cell* rowData(std::size_t r) noexcept { return cells_.data() + r * stride_; }

  smush::Horizontal settings_;
  // Glyphs narrower than this do not smush (FIGlet 2.2.5's rule, when it applies).
  std::size_t narrowBelow_;
  bool rightToLeft_;
  bool undoable_;

  // The rows, `stride_` characters apart in one buffer, so that joining a glyph
  // touches no allocator; lengths_ says how much of each is used.
  std::vector<Cell> cells_;
  std::size_t stride_ = 0;
  std::size_t height_;
  // Per row, in arrays of their own padded to whole groups of lanes (see
  // lanes.h), so that a prepared glyph is measured and placed several rows at
  // a time: the length, and one past the last visible character (0 when none).
  // A padding row has no visible end, and only a prepared glyph gives it a length.
  std::vector<std::uint32_t> lengths_;
  std::vector<std::int32_t> visibleEnds_;
  // Bounds on the longest row of the line (it only shrinks on a wrap) and of the
  // glyph being joined: their sum is the room a join needs.
  std::uint32_t longest_ = 0;
  std::uint32_t glyphLongest_ = 0;

  std::vector<GlyphRow> glyph_;                    // right to left: the mirrored rows
  std::vector<std::ptrdiff_t> gaps_;               // per row, while measuring
  std::vector<std::basic_string<Cell>> mirrored_;  // storage for mirrored glyph rows
  std::size_t glyphWidth_ = 0;
  const Cell* fontCells_ = nullptr;
  const FigFont::RowSpan* spans_ = nullptr;  // the glyph's rows in its font, or noGlyph_
  std::vector<FigFont::RowSpan> noGlyph_;    // the rows of a glyph of no width

  // Where the rows of the glyph being joined are, copied into a local by the hot
  // loops so that their stores do not make the compiler read the members again.
  struct GlyphSource {
    const FigFont::RowSpan* spans;
    const Cell* fontCells;
    const GlyphRow* mirrored;
  };
  GlyphSource source() const noexcept { return GlyphSource{spans_, fontCells_, glyph_.data()}; }
  // Row `r` of the glyph being joined, as the line sees it.
  template <bool kRightToLeft>
  static GlyphRow glyphRow(const GlyphSource& glyph, std::size_t r) noexcept {
    if constexpr (kRightToLeft) {
      return glyph.mirrored[r];
    } else {
      const FigFont::RowSpan span = glyph.spans[r];
      return GlyphRow{glyph.fontCells + span.offset, span.length, span.leadingBlanks,
                      span.trailingBlanks};
    }
  }
  std::size_t previousWidth_ = 0;
  // A prepared glyph's smushed characters, per row, while it is joined.
  std::vector<Cell> smushedChars_;
  // Every row has had the same length since the line began. On such a line every
  // row is blank past its visible part, and a glyph's visible characters land at
  // or past the last visible one (on it only where its pair smushes): each glyph
  // row is then copied whole onto its place, the smushed characters written after,
  // and nothing logged. Rows that ever differed are laid out character by character.
  bool uniform_ = true;

  const FigFont* preparedFont_ = nullptr;
  std::vector<std::int32_t> preparedIndex_;        // per glyph of the font: into prepared_, or -1
  std::array<std::int32_t, 128> asciiPrepared_{};  // per ASCII character, the same (joinKnown)
  std::vector<PreparedGlyph> prepared_;
  std::vector<PreparedRow> preparedRows_;
  // Per prepared glyph, kLaneArrays arrays of lanes padded like visibleEnds_, one
  // after another: each row's edge as measuring counts it; its visible end as
  // placing adds it to the line (far below any column for a blank row, and for
  // the padding); its first visible character, 0 when none (as a row's end reads).
  static constexpr std::size_t kLaneArrays = 3;
  std::vector<std::int32_t> preparedLanes_;
  // Right to left: each prepared glyph's rows mirrored, each row followed by room.
  std::vector<std::unique_ptr<Cell[]>> mirroredBlocks_;
  // preparedIndex_ for a glyph laid out the general way: rows of several lengths,
  // or wider than kWidestPrepared (right to left, its mirrored rows would be kept
  // for each such glyph used, and a hostile font could make them gigabytes).
  static constexpr std::int32_t kUneven = -2;
  static constexpr std::uint32_t kWidestPrepared = 256;
  // The closest rows of a prepared glyph are found as the bits of a 64-bit word.
  static constexpr std::size_t kMostPreparedRows = 64;

  std::vector<char32_t> input_;  // a vector, whose push_back takes fewer instructions
  bool hasSnapshot_ = false;
  Snapshot snapshot_{0, 0, true};
  std::vector<std::uint32_t> savedLengths_;
  std::vector<std::int32_t> savedVisibleEnds_;
  std::vector<Cell> savedLastVisible_;  // a uniform line's, per row
  std::vector<Overwrite> log_;
};

extern template class LineBuilder<char8_t>;
extern template class LineBuilder<char32_t>;

}  // namespace banner
