// One line of output under construction: glyph rows fitted or smushed onto it, undoable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "banner/figfont.h"
#include "smush.h"

namespace banner {

// Glyphs join the line one at a time, each moved as far into it as the layout
// allows (FIGlet 2.2.5's measure: per row, the gap between the line's last visible
// character and the glyph's first, plus one where the touching pair smushes).
//
// Right-to-left lines are kept mirrored, so that a glyph joining on the left is
// appended like any other; rows() gives them mirrored and the caller turns them
// round. Every character the line overwrites is logged, so that a word wrap can
// go back to the line as it was after an earlier glyph (truncateTo) without laying
// it out again: wrapping costs time in proportion to the text, not to its square.
class LineBuilder {
 public:
  // Without `undoable`, truncateTo can only clear the line, and nothing is logged.
  LineBuilder(std::size_t height, const smush::Horizontal& settings, bool rightToLeft,
              bool undoable);

  // The overlap with which `glyph` (nullptr: a glyph of no width) would join.
  std::size_t overlapFor(const FigFont& font, const Glyph* glyph);
  // Joins the glyph last measured by overlapFor, with that overlap, recording
  // `input` as the character it draws.
  void join(std::size_t overlap, char32_t input);

  std::size_t width() const noexcept { return lengths_.front(); }
  std::size_t height() const noexcept { return lengths_.size(); }
  // The width of the glyph last measured.
  std::size_t pendingWidth() const noexcept { return glyphWidth_; }
  // The characters joined so far, in input order.
  std::u32string_view input() const noexcept { return input_; }
  // The line as it was after its first `characters` characters.
  void truncateTo(std::size_t characters);
  void clear() { truncateTo(0); }

  // Row `r`, mirrored when printing right to left.
  std::u32string_view row(std::size_t r) const noexcept {
    return std::u32string_view(cells_.data() + r * stride_, lengths_[r]);
  }

 private:
  // A character overwritten; or, with kInserted, `column` characters put before the row.
  struct Overwrite {
    std::uint32_t row;
    std::uint32_t column;
    char32_t previous;
  };
  static constexpr char32_t kInserted = 0xFFFFFFFE;
  struct Joined {
    std::size_t overwrites;     // log size before it joined
    std::size_t previousWidth;  // the glyph width before it
  };

  char32_t pair(char32_t lineChar, char32_t glyphChar) const noexcept;

  smush::Horizontal settings_;
  bool rightToLeft_;
  bool undoable_;
  // Makes every row able to take `extra` more characters.
  void reserveColumns(std::size_t extra);
  char32_t* rowData(std::size_t r) noexcept { return cells_.data() + r * stride_; }

  // The rows, `stride_` characters apart in one buffer, so that joining a glyph
  // touches no allocator; `lengths_` says how much of each is used.
  std::vector<char32_t> cells_;
  std::size_t stride_ = 0;
  std::size_t longest_ = 0;  // no row has been longer since the buffer was sized
  std::vector<std::uint32_t> lengths_;
  std::vector<std::uint32_t> visibleEnds_;      // per row, one past its last visible character
  std::vector<std::u32string_view> glyphRows_;  // the glyph being joined, mirrored if need be
  std::vector<std::uint32_t> glyphLeading_;     // its blank columns on the side that joins
  std::vector<std::uint32_t> glyphTrailing_;    // and on the other side
  std::vector<std::u32string> mirrored_;        // storage for mirrored glyph rows
  std::size_t glyphWidth_ = 0;
  std::size_t glyphWidest_ = 0;  // its longest row
  std::size_t previousWidth_ = 0;
  std::u32string input_;
  std::vector<Joined> joined_;
  // Per joined character, before it joined: `height` row lengths, then `height` visible ends.
  std::vector<std::uint32_t> rowLengths_;
  std::vector<Overwrite> log_;
};

}  // namespace banner
