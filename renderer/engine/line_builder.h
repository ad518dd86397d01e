// One line of output under construction: glyphs joined onto it the general way, undoable.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "banner/figfont.h"
#include "join_path.h"
#include "line_rows.h"
#include "line_undo.h"
#include "pair_test.h"
#include "prepared_join.h"
#include "smush.h"

namespace banner {

// Glyphs join the line one at a time, each moved as far into it as the layout
// allows (FIGlet 2.2.5's measure: per row, the gap between the line's last visible
// character and the glyph's first, plus one where the touching pair smushes).
// This is the general join: any glyph onto any line, character by character, what
// it overwrites logged for a wrap (LineUndo). While the line is uniform, a glyph
// whose rows share one length goes to the prepared join instead (PreparedJoin),
// unless the builder is made with JoinPath::kGeneralOnly.
//
// Right-to-left lines are kept mirrored, so that a glyph joining on the left is
// appended like any other; row() gives them mirrored and the caller turns them round.
template <typename Cell>
class LineBuilder {
 public:
  // Without `undoable`, nothing is saved or logged and truncateTo can only clear.
  LineBuilder(std::size_t height, const smush::Horizontal& settings, bool rightToLeft,
              bool undoable, JoinPath path);

  // Joins `glyph` (nullptr: a glyph of no width; else one of font.glyphs()) as it
  // draws `input`, if the line's longest row then holds at most `limit`
  // characters. False, with the line unchanged, if not.
  bool tryJoin(const FigFont& font, const Glyph* glyph, char32_t input, std::size_t limit);
  // Joins what it can of `chars` in one loop, as PreparedJoin::joinKnown says;
  // nothing when the line is not uniform or every join is made the general way.
  using KnownJoins = typename PreparedJoin<Cell>::KnownJoins;
  KnownJoins joinKnown(const FigFont& font, const std::array<const Glyph*, 128>& asciiGlyphs,
                       std::u32string_view chars, std::size_t limit, std::size_t inputLimit);

  // The line's width as FIGlet 2.2.5 measures it: its first row.
  std::size_t width() const noexcept { return rows_.width(); }
  // Its longest row, which is what it holds in memory: a font's glyph rows may
  // differ in length, and only row 0 decides the width.
  std::size_t longest() const noexcept { return rows_.longest; }
  std::size_t height() const noexcept { return rows_.height(); }
  // The characters joined so far, in input order.
  std::u32string_view input() const noexcept { return rows_.input.view(); }
  // Goes back to the line as it was after its first `characters` characters, where
  // the next one was a blank after a word. False, with the line unchanged, for any
  // other length: the caller then lays the characters out again.
  bool truncateTo(std::size_t characters);
  void clear() noexcept;

  // Row `r`, mirrored when printing right to left.
  std::basic_string_view<Cell> row(std::size_t r) const noexcept { return rows_.row(r); }

 private:
  // A row of the glyph being joined (mirrored if need be), with its blank ends:
  // `leading` on the side that joins the line, `trailing` on the other.
  struct GlyphRow {
    const Cell* cells;
    std::uint32_t size;
    std::uint32_t leading;
    std::uint32_t trailing;
  };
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

  // Points the loops below at the rows of `glyph`, the one being joined.
  void setUpGlyphRows(const FigFont& font, const Glyph* glyph);
  // The overlap with which `glyph` (nullptr: a glyph of no width) would join.
  std::size_t overlapFor(const FigFont& font, const Glyph* glyph);
  template <bool kRightToLeft>
  std::size_t measure();
  // The longest row the line could have after joining the glyph last measured
  // with `overlap`: each row grows by its glyph row less the overlap, or not at all.
  std::size_t longestAfter(std::size_t overlap) const noexcept {
    return std::size_t{rows_.longest} + glyphLongest_ -
           std::min<std::size_t>(overlap, glyphLongest_);
  }
  // Joins the glyph last measured by overlapFor, with that overlap, recording
  // `input` as the character it draws.
  void join(std::size_t overlap, char32_t input);
  template <bool kRightToLeft>
  void place(std::size_t overlap, bool logging);

  LineRows<Cell> rows_;
  PairTest pairs_;
  LineUndo<Cell> undo_;
  PreparedJoin<Cell> prepared_;
  bool preparedJoins_;
  bool rightToLeft_;
  bool fullSize_;

  std::vector<GlyphRow> glyph_;                    // right to left: the mirrored rows
  std::vector<std::ptrdiff_t> gaps_;               // per row, while measuring
  std::vector<std::basic_string<Cell>> mirrored_;  // storage for mirrored glyph rows
  std::size_t glyphWidth_ = 0;
  // A bound on the longest row of the glyph being joined: with the line's, the
  // room a join needs.
  std::uint32_t glyphLongest_ = 0;
  const Cell* fontCells_ = nullptr;
  const FigFont::RowSpan* spans_ = nullptr;  // the glyph's rows in its font, or noGlyph_
  std::vector<FigFont::RowSpan> noGlyph_;    // the rows of a glyph of no width
};

extern template class LineBuilder<char8_t>;
extern template class LineBuilder<char32_t>;

}  // namespace banner
