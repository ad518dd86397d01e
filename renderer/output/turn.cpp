// Flips and turns: cells moved, and characters and pairs of cells replaced by turned ones.
#include "turn.h"

#include <algorithm>
#include <span>

#include "canvas_access.h"
#include "turn_tables.h"

namespace banner::output {
namespace {

// Binary search, so each table must be sorted by ascending `from`. A character without an entry
// comes back unchanged.
template <std::size_t N>
char32_t turned(const CharTurn (&table)[N], char32_t c) noexcept {
  const CharTurn* end = table + N;
  const CharTurn* found = std::lower_bound(
      table, end, c, [](const CharTurn& entry, char32_t wanted) { return entry.from < wanted; });
  return found != end && found->from == c ? found->to : c;
}

// Reverses a row's cells, keeping each wide character before its continuation.
void reverseRow(std::span<Cell> row) noexcept {
  std::reverse(row.begin(), row.end());
  // Reversing puts a wide character's continuation before it, so the two are swapped back: W, its
  // continuation, A becomes A, continuation, W and ends as A, W, continuation.
  for (std::size_t x = 0; x + 1 < row.size(); ++x) {
    if (row[x].isContinuation() && !row[x + 1].isContinuation()) {
      std::swap(row[x], row[x + 1]);
      // Steps over the restored pair. Otherwise its continuation would be found again at the next
      // index and swapped with the cell after it.
      ++x;
    }
  }
}

template <std::size_t N>
void turnCharacters(Canvas& canvas, const CharTurn (&table)[N]) noexcept {
  for (Cell& cell : canvas.cells()) {
    if (cell.character > U' ' && !cell.isContinuation()) {
      cell.character = turned(table, cell.character);
    }
  }
}

void reverseRows(Canvas& canvas) noexcept {
  const std::size_t height = canvas.height();
  // The middle row of an odd height stays where it is.
  for (std::size_t y = 0; y < height / 2; ++y) {
    std::swap_ranges(canvas.row(y).begin(), canvas.row(y).end(),
                     canvas.row(height - 1 - y).begin());
  }
  // Row widths are stored apart from the cells, so they must be reversed too, or each row would be
  // cut at another row's width.
  std::vector<std::uint32_t>& widths = CanvasAccess::rowWidths(canvas);
  std::reverse(widths.begin(), widths.end());
}

}  // namespace

void flip(Canvas& canvas) {
  for (std::size_t y = 0; y < canvas.height(); ++y) reverseRow(canvas.row(y));
  turnCharacters(canvas, kFlipTurns);
  // Mirroring carries a row's unused end to its start: 3 used cells in a width of 10 end up in
  // columns 7 to 9, so the old row widths no longer hold. flop only moves whole rows and does not
  // need this.
  CanvasAccess::fillRows(canvas);
}

void flop(Canvas& canvas) {
  reverseRows(canvas);
  turnCharacters(canvas, kFlopTurns);
}

void turnHalf(Canvas& canvas) {
  reverseRows(canvas);
  for (std::size_t y = 0; y < canvas.height(); ++y) reverseRow(canvas.row(y));
  // One table for the half turn, applied once after both reversals, instead of the flip and flop
  // tables in turn.
  turnCharacters(canvas, kHalfTurns);
  CanvasAccess::fillRows(canvas);
}

Result<Canvas> turnQuarter(Canvas canvas, Turn turn) {
  // Rounds up, so a width of 5 gives 3 pairs, the last one filled with a blank cell.
  const std::size_t pairs = (canvas.width() + 1) / 2;
  const std::size_t height = canvas.height();
  // Checked before the new canvas is made. A 5 by 4 canvas becomes 8 columns by 3 rows.
  if (std::optional<Error> tooLarge = checkCanvasSize(2 * height, pairs)) return *tooLarge;
  const std::span<const PairTurn> table =
      turn == Turn::kLeft ? std::span<const PairTurn>(kLeftTurns) : kRightTurns;
  Canvas turnedCanvas = CanvasAccess::reshaped(canvas, 2 * height, pairs);
  for (std::size_t y = 0; y < height; ++y) {
    for (std::size_t p = 0; p < pairs; ++p) {
      Cell a = canvas.at(2 * p, y);
      // The column of blanks an odd width gets.
      Cell b = 2 * p + 1 < canvas.width() ? canvas.at(2 * p + 1, y) : Cell{};
      // The pair turns as one: a blank in it takes the look of the other cell.
      if (a.character == U' ') {
        a.setStyle(b.style());
      } else if (b.character == U' ') {
        b.setStyle(a.style());
      }
      // The table knows bare characters only, so a pair carrying marks moves with its characters
      // unchanged, as does a pair that has no entry.
      if (a.marks == 0 && b.marks == 0) {
        // Needs the table sorted by first character, then second.
        const auto found =
            std::lower_bound(table.begin(), table.end(), std::pair(a.character, b.character),
                             [](const PairTurn& entry, std::pair<char32_t, char32_t> wanted) {
                               return std::pair(entry.first, entry.second) < wanted;
                             });
        if (found != table.end() && found->first == a.character && found->second == b.character) {
          a.character = found->turnedFirst;
          b.character = found->turnedSecond;
        }
      }
      // With 3 pairs and height 4, the first pair of row 1 goes to row 2, column 2 when turned
      // left, and to row 0, column 4 when turned right.
      const std::size_t row = turn == Turn::kLeft ? pairs - 1 - p : p;
      const std::size_t column = 2 * (turn == Turn::kLeft ? y : height - 1 - y);
      turnedCanvas.at(column, row) = a;
      turnedCanvas.at(column + 1, row) = b;
    }
  }
  return turnedCanvas;
}

}  // namespace banner::output
