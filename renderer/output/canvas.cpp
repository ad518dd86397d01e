// Canvases: blank ones, ones made from laid-out rows, and text written into their cells.
#include "banner/canvas.h"

#include <new>
#include <optional>

#include "banner/display_width.h"
#include "canvas_access.h"
#include "utf8.h"

namespace banner {
namespace output {

std::optional<Error> checkCanvasSize(std::size_t width, std::size_t height) {
  if (height != 0 && width > kMaxCanvasCells / height) {
    return Error{ErrorKind::kTooLarge, "a canvas of " + std::to_string(width) + " by " +
                                           std::to_string(height) + " cells is over the limit of " +
                                           std::to_string(kMaxCanvasCells) + " cells"};
  }
  return std::nullopt;
}

}  // namespace output

namespace {

// The next character of `s` (not empty), which it consumes: a code point, or a raw byte for a byte
// that starts no valid UTF-8 sequence.
char32_t takeRune(std::string_view& s) noexcept {
  const auto lead = static_cast<unsigned char>(s.front());
  if (lead < 0x80) {
    s.remove_prefix(1);
    return lead;
  }
  const text::DecodedRune decoded = text::decodeRune(s);
  s.remove_prefix(decoded.length);
  if (decoded.rune == text::kReplacementChar && decoded.length == 1) {
    return kCanvasRawByteBase + lead;
  }
  return decoded.rune;
}

// Columns a character takes: a raw byte one, like any character that is not wide or a mark.
int runeColumns(char32_t rune) noexcept {
  if (rune < 0x300) return 1;
  if (rune >= kCanvasRawByteBase + 0x80 && rune <= kCanvasRawByteBase + 0xFF) return 1;
  return displayWidth(rune);
}

// The columns a row of text takes on a canvas, as Canvas::write places it on an empty row.
std::size_t rowColumns(std::string_view row) noexcept {
  std::size_t columns = 0;
  while (!row.empty()) {
    const int width = runeColumns(takeRune(row));
    // A mark with nothing before it takes a cell of its own.
    columns += static_cast<std::size_t>(width == 0 && columns == 0 ? 1 : width);
  }
  return columns;
}

bool isAscii(std::string_view row) noexcept {
  unsigned char any = 0;
  for (const char c : row) any = static_cast<unsigned char>(any | static_cast<unsigned char>(c));
  return any < 0x80;
}

Error outOfMemory(std::size_t width, std::size_t height) {
  return Error{ErrorKind::kOutOfMemory, "out of memory for a canvas of " + std::to_string(width) +
                                            " by " + std::to_string(height) + " cells"};
}

template <typename Row>
Result<Canvas> canvasOfRows(std::span<const Row> rows) {
  std::vector<std::uint32_t> widths;
  std::size_t width = 0;
  try {
    widths.reserve(rows.size());
    for (const Row& row : rows) {
      const std::string_view text(row);
      const std::size_t columns = isAscii(text) ? text.size() : rowColumns(text);
      if (const std::optional<Error> tooLarge = output::checkCanvasSize(columns, 1)) {
        return *tooLarge;
      }
      widths.push_back(static_cast<std::uint32_t>(columns));
      if (columns > width) width = columns;
    }
    Result<Canvas> canvas = Canvas::blank(width, rows.size());
    if (!canvas) return canvas;
    for (std::size_t y = 0; y < rows.size(); ++y) {
      const std::string_view text(rows[y]);
      if (isAscii(text)) {
        // The plain path, write(), gives the same; this one skips decoding and wide characters.
        Cell* cells = canvas->row(y).data();
        for (std::size_t x = 0; x < text.size(); ++x) {
          cells[x].character = static_cast<unsigned char>(text[x]);
        }
      } else {
        canvas->write(0, y, text);
      }
    }
    output::CanvasAccess::rowWidths(*canvas) = std::move(widths);
    return canvas;
  } catch (const std::bad_alloc&) {
    return outOfMemory(width, rows.size());
  }
}

}  // namespace

Result<Canvas> Canvas::blank(std::size_t width, std::size_t height) {
  if (const std::optional<Error> tooLarge = output::checkCanvasSize(width, height)) {
    return *tooLarge;
  }
  try {
    Canvas canvas;
    canvas.width_ = width;
    canvas.height_ = height;
    canvas.cells_.assign(width * height, Cell{});
    canvas.rowWidths_.assign(height, static_cast<std::uint32_t>(width));
    return canvas;
  } catch (const std::bad_alloc&) {
    return outOfMemory(width, height);
  }
}

Result<Canvas> Canvas::fromRows(std::span<const std::string> rows) { return canvasOfRows(rows); }

Result<Canvas> Canvas::fromRows(std::span<const std::string_view> rows) {
  return canvasOfRows(rows);
}

Result<Canvas> Canvas::fromText(std::string_view text) {
  std::vector<std::string_view> rows;
  try {
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      rows.push_back(text.substr(0, end));
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
  } catch (const std::bad_alloc&) {
    return outOfMemory(0, rows.size());
  }
  return fromRows(std::span<const std::string_view>(rows));
}

std::u32string_view Canvas::marks(const Cell& cell) const noexcept {
  const std::size_t at = cell.marks;
  if (at == 0 || at >= marks_.size()) return {};
  const std::size_t count = marks_[at];
  if (count > marks_.size() - at - 1) return {};
  return std::u32string_view(marks_).substr(at + 1, count);
}

void Canvas::appendMark(Cell& cell, char32_t mark) {
  if (marks_.empty()) marks_.push_back(0);
  const std::size_t at = cell.marks;
  if (at != 0 && at < marks_.size() && at + 1 + marks_[at] == marks_.size()) {
    // The cell's run is the last one: it grows where it is.
    ++marks_[at];
    marks_.push_back(mark);
    return;
  }
  const std::u32string earlier(marks(cell));
  // Handles are 32 bits; a pool that large is beyond any canvas's reach, but keep it so.
  if (marks_.size() + earlier.size() + 2 > UINT32_MAX) return;
  cell.marks = static_cast<std::uint32_t>(marks_.size());
  marks_.push_back(static_cast<char32_t>(earlier.size() + 1));
  marks_ += earlier;
  marks_.push_back(mark);
}

std::size_t Canvas::write(std::size_t x, std::size_t y, std::string_view utf8, const Style& style) {
  if (y >= height_) return x;
  Cell* cells = cells_.data() + y * width_;
  // The cell a mark joins: the last character written, else the one before x.
  std::optional<std::size_t> base;
  if (x > 0 && x <= width_) base = cells[x - 1].isContinuation() && x > 1 ? x - 2 : x - 1;
  // A wide character of which one half is overwritten leaves a blank in the other.
  const auto blankHalf = [&](std::size_t at) {
    cells[at].character = U' ';
    cells[at].marks = 0;
  };
  while (!utf8.empty()) {
    const char32_t rune = takeRune(utf8);
    int columns = runeColumns(rune);
    if (columns == 0) {
      if (base) {
        appendMark(cells[*base], rune);
        continue;
      }
      columns = 1;
    }
    const auto span = static_cast<std::size_t>(columns);
    if (x >= width_ || span > width_ - x) break;
    if (cells[x].isContinuation() && x > 0) blankHalf(x - 1);
    const std::size_t last = x + span - 1;
    if (last + 1 < width_ && cells[last + 1].isContinuation()) blankHalf(last + 1);
    Cell& cell = cells[x];
    cell.character = rune;
    cell.setStyle(style);
    cell.marks = 0;
    if (span == 2) {
      cells[x + 1].character = kContinuation;
      cells[x + 1].setStyle(style);
      cells[x + 1].marks = 0;
    }
    base = x;
    x += span;
  }
  return x;
}

}  // namespace banner
