// A canvas of cells: a banner's rows as a grid of characters with colours and attributes, which
// filters change (banner/filter.h) and exporters write (banner/exporter.h).
//
// Example: a banner framed and in TOIlet's rainbow, written with ANSI colour codes.
//
//   banner::Result<banner::FigFont> font = banner::builtinFigFont("standard");
//   banner::Result<std::vector<std::string>> rows = banner::render("Hello", *font);
//   banner::Result<banner::Canvas> canvas = banner::Canvas::fromRows(*rows);
//   banner::Result<std::vector<banner::Filter>> chain = banner::parseFilters("border:gay");
//   canvas = banner::applyFilters(std::move(*canvas), *chain);
//   std::fputs(banner::exportCanvas(*canvas, banner::ExportFormat::kUtf8).c_str(), stdout);
//
// Every cell is one terminal column: a wide character (banner::displayWidth 2) takes its cell and
// a continuation cell after it, and a combining mark rides on the cell before it, so a grid of
// wide characters lines up with one of narrow ones in every format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "banner/colour.h"
#include "banner/export.h"
#include "banner/result.h"

namespace banner {

// What a cell looks like besides its colours; exporters that cannot show one leave it out.
enum class Attribute : std::uint8_t {
  kNone = 0,
  kBold = 1,
  kItalic = 2,
  kUnderline = 4,
};
constexpr Attribute operator|(Attribute a, Attribute b) noexcept {
  return static_cast<Attribute>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr Attribute operator&(Attribute a, Attribute b) noexcept {
  return static_cast<Attribute>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}
constexpr bool has(Attribute set, Attribute one) noexcept {
  return (set & one) != Attribute::kNone;
}

// The character of the cell after a wide character: its right half, which holds nothing itself.
inline constexpr char32_t kContinuation = 0x110000;
// A byte of a row that is not part of UTF-8 is held as kCanvasRawByteBase + byte (a lone
// surrogate), the engine's way with font bytes (kRawByteBase in banner/figfont.h), and written back
// as the byte by the text formats.
inline constexpr char32_t kCanvasRawByteBase = 0xDC00;

// The most cells a canvas may hold (320 MiB of them): as many as the engine lays out on one line
// (kMaxLineCharacters), so that a canvas from any one line fits, while no filter chain can grow one
// without bound.
inline constexpr std::size_t kMaxCanvasCells = std::size_t{1} << 24;

// How a cell is drawn: colours and attributes.
struct Style {
  Colour foreground;
  Colour background;
  Attribute attributes = Attribute::kNone;

  friend constexpr bool operator==(const Style&, const Style&) = default;
};

struct Cell {
  char32_t character = U' ';  // a code point, kContinuation, or a raw byte (kCanvasRawByteBase)
  Colour foreground;
  Colour background;
  Attribute attributes = Attribute::kNone;
  // The combining marks on the character, as a handle into the canvas that holds the cell (read
  // them with Canvas::marks); 0 for none. Filters keep it; a cell copied into another canvas
  // should have it set to 0.
  std::uint32_t marks = 0;

  constexpr bool isContinuation() const noexcept { return character == kContinuation; }
  constexpr Style style() const noexcept { return {foreground, background, attributes}; }
  constexpr void setStyle(const Style& style) noexcept {
    foreground = style.foreground;
    background = style.background;
    attributes = style.attributes;
  }

  friend constexpr bool operator==(const Cell&, const Cell&) = default;
};

namespace output {
struct CanvasAccess;
}

// A rectangle of cells, row after row. Cells outside a row's laid-out width are blanks of the
// default style (padding); the plain-text and page formats leave them out (see rowWidth).
class BANNER_EXPORT Canvas {
 public:
  Canvas() = default;  // 0 by 0

  // `width` by `height` blank cells; kTooLarge past kMaxCanvasCells.
  static Result<Canvas> blank(std::size_t width, std::size_t height);
  // The rows of a banner as render() gives them (UTF-8; bytes that are not UTF-8 are kept as raw
  // bytes), one canvas row each, as wide as the widest row.
  static Result<Canvas> fromRows(std::span<const std::string> rows);
  static Result<Canvas> fromRows(std::span<const std::string_view> rows);
  // The same from one text of rows each ended by a line feed (what renderText gives); a last row
  // without one counts too.
  static Result<Canvas> fromText(std::string_view text);

  std::size_t width() const noexcept { return width_; }
  std::size_t height() const noexcept { return height_; }
  // The columns row `y` held as laid out; the rest of the row is padding. A filter that moves cells
  // across columns (crop aside) or colours the background makes every row the canvas's width.
  std::size_t rowWidth(std::size_t y) const noexcept { return rowWidths_[y]; }

  // The cell in column x of row y, both below the canvas's width and height.
  const Cell& at(std::size_t x, std::size_t y) const noexcept { return cells_[y * width_ + x]; }
  Cell& at(std::size_t x, std::size_t y) noexcept { return cells_[y * width_ + x]; }
  std::span<const Cell> row(std::size_t y) const noexcept {
    return {cells_.data() + y * width_, width_};
  }
  std::span<Cell> row(std::size_t y) noexcept { return {cells_.data() + y * width_, width_}; }
  std::span<const Cell> cells() const noexcept { return cells_; }
  std::span<Cell> cells() noexcept { return cells_; }

  // The combining marks on `cell` (a cell of this canvas), in order; empty for none.
  std::u32string_view marks(const Cell& cell) const noexcept;

  // Writes UTF-8 text from column x of row y in `style`: a wide character takes two cells (and
  // stops the text when only one is left), a combining mark joins the character before it, and a
  // wide character cut in half by the text leaves a blank in its other half. Stops at the row's
  // end; a row past the canvas writes nothing. Returns the column after the last cell written.
  std::size_t write(std::size_t x, std::size_t y, std::string_view utf8, const Style& style = {});

 private:
  friend struct output::CanvasAccess;

  void appendMark(Cell& cell, char32_t mark);

  std::size_t width_ = 0;
  std::size_t height_ = 0;
  std::vector<Cell> cells_;
  std::vector<std::uint32_t> rowWidths_;
  // Each run of marks is its length and then its marks; a cell's handle is the index of the
  // length. Index 0 is unused, so that 0 means none.
  std::u32string marks_;
};

}  // namespace banner
