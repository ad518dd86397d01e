// Going back to where a line's last word ended, so that a word wrap need not lay it out again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "line_rows.h"

namespace banner {

// Before each blank that follows a word the line's state is saved, and every
// character a general join overwrites after that is logged, so that a word wrap can
// go back to the line as it was at the end of the word (undoTo) without laying it
// out again: wrapping costs time in proportion to the text, not to its square.
//
// The prepared join logs nothing: on a uniform line (see LineRows), what it writes
// lands on blanks past the rows' visible parts, but for the rows' last visible
// characters where a pair smushes, and those are saved with the state instead.
//
// A wrap only ever goes back to the start of the line's last run of blanks, which
// is where the newest state was saved, so only that one is kept: a new one
// replaces it and empties the log.
template <typename Cell>
class LineUndo {
 public:
  // Without `enabled`, nothing is saved or logged.
  LineUndo(std::size_t height, bool enabled);

  // Saves `line` as it is before `input` joins it, if that is a blank that ends a word.
  [[gnu::always_inline]] void saveBeforeBlank(const LineRows<Cell>& line, char32_t input) {
    if (!enabled_ || input != U' ' || line.input.empty() || line.input.back() == U' ') return;
    save(line);
  }
  // Whether what a general join with `overlap` overwrites on `line` is to be
  // logged: there is a saved state, and the log has room for the join (a row logs
  // at most one entry per overlapped column and one insertion).
  bool logs(const LineRows<Cell>& line, std::size_t overlap) noexcept {
    if (saved_ && log_.size() + line.height() * (overlap + 1) > kMaxEntries) drop();
    return saved_;
  }
  // The character at `column` of row `row` was `previous`.
  void logOverwrite(std::size_t row, std::size_t column, char32_t previous) {
    log_.push_back(
        Overwrite{static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column), previous});
  }
  // `count` characters were put before the row's first.
  void logInsertion(std::size_t row, std::size_t count) {
    log_.push_back(
        Overwrite{static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(count), kInserted});
  }
  // Takes `line` back to the state saved, when it was saved after its first
  // `characters` characters. False, with the line unchanged, otherwise.
  bool undoTo(LineRows<Cell>& line, std::size_t characters);
  void drop() noexcept {
    saved_ = false;
    log_.clear();
  }

 private:
  // A character overwritten; or, with kInserted, `column` characters put before the row.
  struct Overwrite {
    std::uint32_t row;
    std::uint32_t column;
    char32_t previous;
  };
  static constexpr char32_t kInserted = 0xFFFFFFFE;
  // The most overwrites logged for one saved state (12 bytes each). A real font
  // logs a few per row for each glyph of a word; a hostile one (glyphs that smush
  // away whole, thousands of rows, a word of 262,000 characters) could log
  // gigabytes. Past this the state is dropped, and a wrap lays its line out again.
  static constexpr std::size_t kMaxEntries = std::size_t{1} << 20;

  void save(const LineRows<Cell>& line);

  bool enabled_;
  bool saved_ = false;
  // The saved state: the characters the line held, the last glyph's width, whether
  // the line was uniform; its rows' lengths and visible ends; a uniform line's last
  // visible characters, per row.
  std::size_t characters_ = 0;
  std::size_t previousWidth_ = 0;
  bool uniform_ = true;
  std::vector<std::uint32_t> lengths_;
  std::vector<std::int32_t> visibleEnds_;
  std::vector<Cell> lastVisible_;
  std::vector<Overwrite> log_;
};

extern template class LineUndo<char8_t>;
extern template class LineUndo<char32_t>;

}  // namespace banner
