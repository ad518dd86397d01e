// Saves a line where a word ended, and takes it back there by its log.
#include "line_undo.h"

#include <algorithm>
#include <cstring>

namespace banner {

template <typename Cell>
LineUndo<Cell>::LineUndo(std::size_t height, bool enabled)
    : enabled_(enabled),
      lengths_(lanes::padded(height), 0),
      visibleEnds_(lanes::padded(height), 0),
      lastVisible_(height) {}

template <typename Cell>
void LineUndo<Cell>::save(const LineRows<Cell>& line) {
  characters_ = line.input.size();
  previousWidth_ = line.previousWidth;
  uniform_ = line.uniform;
  saved_ = true;
  const std::size_t lanes = line.laneCount();
  if (lanes <= 2 * lanes::kLanes) {
    // Nearly every font's: one or two groups, copied without a loop.
    lanes::copyGroups(lengths_.data(), line.lengths(), lanes::kLanes);
    lanes::copyGroups(visibleEnds_.data(), line.visibleEnds(), lanes::kLanes);
    if (lanes > lanes::kLanes) {
      lanes::copyGroups(lengths_.data() + lanes::kLanes, line.lengths() + lanes::kLanes,
                        lanes::kLanes);
      lanes::copyGroups(visibleEnds_.data() + lanes::kLanes, line.visibleEnds() + lanes::kLanes,
                        lanes::kLanes);
    }
  } else {
    lanes::copyGroups(lengths_.data(), line.lengths(), lanes);
    lanes::copyGroups(visibleEnds_.data(), line.visibleEnds(), lanes);
  }
  if (line.uniform) {
    // Read into locals: the stores would otherwise make the compiler read them again.
    const std::int32_t* const ends = line.visibleEnds();
    const Cell* const cells = line.cells();
    const std::size_t stride = line.stride();
    const std::size_t height = line.height();
    Cell* const lastVisible = lastVisible_.data();
    // A row with nothing visible keeps its first cell, which undoTo does not put
    // back; a line that has no cells yet (glyphs of no width) has nothing visible.
    for (std::size_t r = 0; r < height && stride != 0; ++r) {
      const auto end = static_cast<std::size_t>(std::max(ends[r], 1));
      lastVisible[r] = cells[r * stride + end - 1];
    }
  }
  log_.clear();
}

template <typename Cell>
bool LineUndo<Cell>::undoTo(LineRows<Cell>& line, std::size_t characters) {
  if (!saved_ || characters_ != characters) return false;
  std::uint32_t* const lengths = line.lengths();
  while (!log_.empty()) {
    const Overwrite& o = log_.back();
    Cell* const cells = line.rowData(o.row);
    if (o.previous == kInserted) {
      std::copy(cells + o.column, cells + lengths[o.row], cells);
      lengths[o.row] -= o.column;
    } else {
      cells[o.column] = static_cast<Cell>(o.previous);
    }
    log_.pop_back();
  }
  lanes::copyGroups(lengths, lengths_.data(), line.laneCount());
  lanes::copyGroups(line.visibleEnds(), visibleEnds_.data(), line.laneCount());
  line.uniform = uniform_;
  if (uniform_) {
    // What joins onto a uniform line wrote was blank then, but for a row's last
    // visible character, which a smushed one may have taken the place of.
    for (std::size_t r = 0; r < line.height(); ++r) {
      Cell* const cells = line.rowData(r);
      const std::int32_t end = line.visibleEnds()[r];
      const std::size_t blanks = lengths[r] - static_cast<std::size_t>(end);
      if (sizeof(Cell) == 1 && blanks <= kRowSlack<Cell>) {
        // A row has that much room past its end: one fixed-size move.
        std::memset(cells + end, ' ', kRowSlack<Cell>);
      } else {
        std::fill_n(cells + end, blanks, Cell{U' '});
      }
      if (end > 0) cells[end - 1] = lastVisible_[r];
    }
  }
  line.longest = line.longestRow();
  line.previousWidth = previousWidth_;
  line.input.keepFirst(characters);
  saved_ = false;
  return true;
}

template class LineUndo<char8_t>;
template class LineUndo<char32_t>;

}  // namespace banner
