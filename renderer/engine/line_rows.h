// A line's rows as the joins write them, and the room past every row that lets them copy fast.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "banner/figfont.h"
#include "lanes.h"

namespace banner {

// The characters a line is built of: char8_t for a font drawn in ASCII (nearly
// every one; a byte per cell, and a type that does not alias the line's own
// bookkeeping as char would; see FigFont::hasAsciiCells), char32_t for any other.
template <typename Cell>
const Cell* fontCells(const FigFont& font) noexcept {
  if constexpr (sizeof(Cell) == 1) {
    return font.asciiCells().data();
  } else {
    return font.cells().data();
  }
}

// Row `r` of `glyph` in cells of type Cell.
template <typename Cell>
std::basic_string_view<Cell> fontRow(const FigFont& font, const Glyph& glyph,
                                     std::size_t r) noexcept {
  const FigFont::RowSpan span = font.rowSpans(glyph)[r];
  return std::basic_string_view<Cell>(fontCells<Cell>(font) + span.offset, span.length);
}

// The room past a row that joins rely on. A byte row of up to kRowSlack<Cell>
// characters is copied in one fixed-size move, which reads and writes that many
// whatever the row's length; so every row a join copies from is followed by that
// many readable cells (a font's byte cells by FigFont::kAsciiCellsPadding, a
// mirrored glyph row by the room mirroredRowSize gives it), and every row of a
// LineRows has that many writable cells past its length (makeRoom).
template <typename Cell>
inline constexpr std::size_t kRowSlack = sizeof(Cell) == 1 ? FigFont::kAsciiCellsPadding : 0;

// The cells to keep for a mirrored copy of a glyph row of `length` characters.
template <typename Cell>
constexpr std::size_t mirroredRowSize(std::size_t length) noexcept {
  return length + kRowSlack<Cell>;
}

namespace detail {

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

}  // namespace detail

// Copies `n` characters of a glyph row onto a line's row, reading and writing up
// to kRowSlack<Cell> cells past them (see kRowSlack).
template <typename Cell>
inline void copyRow(Cell* to, const Cell* from, std::size_t n) noexcept {
  if constexpr (sizeof(Cell) == 1) {
    if (n <= kRowSlack<Cell>) {
      std::memcpy(to, from, kRowSlack<Cell>);
      return;
    }
  }
  detail::copyRowBytes(to, from, n * sizeof(Cell));
}

// The characters a line holds, in input order: a vector would do, but one push
// per join is on the joins' hottest path, and this one's is always inlined.
class JoinedCharacters {
 public:
  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  char32_t back() const noexcept { return data_[size_ - 1]; }
  std::u32string_view view() const noexcept { return {data_.get(), size_}; }
  [[gnu::always_inline]] void push(char32_t c) {
    if (size_ == capacity_) grow();
    data_[size_++] = c;
  }
  // Where the next characters go, for a run of joins that writes them in place and
  // then counts them with added: room for one at least, spare() in all.
  char32_t* writable() {
    if (size_ == capacity_) grow();
    return data_.get() + size_;
  }
  std::size_t spare() const noexcept { return capacity_ - size_; }
  // Counts `count` characters written from writable() on (at most spare()).
  void added(std::size_t count) noexcept { size_ += count; }
  // Keeps the first `count` characters (at most as many as there are).
  void keepFirst(std::size_t count) noexcept {
    size_ = std::min(size_, count);
    ++cuts_;
  }
  void clear() noexcept {
    size_ = 0;
    ++cuts_;
  }
  // How often keepFirst or clear cut characters off (or might have): with the size,
  // it tells whether the characters are still those held when they were read last.
  std::uint64_t cuts() const noexcept { return cuts_; }

 private:
  [[gnu::noinline]] void grow() {
    const std::size_t capacity = std::max<std::size_t>(64, capacity_ * 2);
    auto data = std::make_unique_for_overwrite<char32_t[]>(capacity);
    std::copy_n(data_.get(), size_, data.get());
    data_ = std::move(data);
    capacity_ = capacity;
  }

  std::unique_ptr<char32_t[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::uint64_t cuts_ = 0;
};

// The rows of one line of output, `stride()` cells apart in one buffer, so that
// joining a glyph touches no allocator; and what the joins keep of the line besides.
// Per row, in arrays of their own padded to whole groups of lanes (see lanes.h), so
// that a glyph's rows are measured and placed several at a time: the length, and one
// past the last visible character (0 when none). A padding row has no visible end,
// and only the prepared join gives it a length.
//
// While every row has had one length since the line began (`uniform`), every row is
// blank past its visible part: the prepared join relies on that, and keeps it so.
//
// The line is what its characters (`input`) make, joined one by one: every change to
// it joins characters or takes the last ones back (or all), and `input` says so. The
// prepared join relies on that too: while `input` holds the same characters, the line
// is as it was.
template <typename Cell>
class LineRows {
 public:
  explicit LineRows(std::size_t height)
      : height_(height),
        lengths_(lanes::padded(height), 0),
        visibleEnds_(lanes::padded(height), 0) {}

  std::size_t height() const noexcept { return height_; }
  // The rows and the padding: a whole number of groups of lanes.
  std::size_t laneCount() const noexcept { return lengths_.size(); }
  std::size_t stride() const noexcept { return stride_; }
  Cell* cells() noexcept { return cells_.data(); }
  const Cell* cells() const noexcept { return cells_.data(); }
  Cell* rowData(std::size_t r) noexcept { return cells_.data() + r * stride_; }
  std::uint32_t* lengths() noexcept { return lengths_.data(); }
  const std::uint32_t* lengths() const noexcept { return lengths_.data(); }
  std::int32_t* visibleEnds() noexcept { return visibleEnds_.data(); }
  const std::int32_t* visibleEnds() const noexcept { return visibleEnds_.data(); }

  // Row `r`, mirrored when the line is laid out right to left.
  std::basic_string_view<Cell> row(std::size_t r) const noexcept {
    return std::basic_string_view<Cell>(cells_.data() + r * stride_, lengths_[r]);
  }
  // The line's width as FIGlet 2.2.5 measures it: its first row.
  std::uint32_t width() const noexcept { return lengths_[0]; }

  // Makes every row able to hold `needed` characters, and kRowSlack<Cell> more.
  void makeRoom(std::size_t needed) {
    if (stride_ < needed + kRowSlack<Cell>) grow(needed + kRowSlack<Cell>);
  }
  // The longest row's length, computed afresh.
  std::uint32_t longestRow() const noexcept {
    return *std::max_element(lengths_.begin(),
                             lengths_.begin() + static_cast<std::ptrdiff_t>(height_));
  }
  void clear() noexcept {
    std::fill(lengths_.begin(), lengths_.end(), 0);
    std::fill(visibleEnds_.begin(), visibleEnds_.end(), 0);
    longest = 0;
    uniform = true;
    input.clear();
  }

  // A bound on the longest row (it only shrinks when a wrap goes back).
  std::uint32_t longest = 0;
  bool uniform = true;
  // The width of the glyph joined last, which the pair test asks about.
  std::size_t previousWidth = 0;
  // The characters joined, in input order.
  JoinedCharacters input;

 private:
  [[gnu::noinline]] void grow(std::size_t needed) {
    // A power of two: growth doubles, and a row held to 65,535 columns takes 65,536. At
    // first room for a line as wide as a terminal's, which is grown no more.
    const std::size_t stride = std::bit_ceil(std::max(needed, std::size_t{128}));
    std::vector<Cell> cells(stride * height_);
    for (std::size_t r = 0; r < height_; ++r) {
      std::copy_n(cells_.data() + r * stride_, lengths_[r], cells.data() + r * stride);
    }
    cells_ = std::move(cells);
    stride_ = stride;
  }

  std::vector<Cell> cells_;
  std::size_t stride_ = 0;
  std::size_t height_;
  std::vector<std::uint32_t> lengths_;
  std::vector<std::int32_t> visibleEnds_;
};

}  // namespace banner
