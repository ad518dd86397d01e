// Filter chains by name, and the filters that colour, crop and frame a canvas.
#include "banner/filter.h"

#include <algorithm>
#include <array>
#include <new>
#include <string>
#include <utility>

#include "banner/quoting.h"
#include "canvas_access.h"
#include "paints.h"
#include "turn.h"

namespace banner {
namespace {

// Parses filter chains such as "crop:border" and runs them over a canvas, from left to right.
// applyFilters passes the canvas from one applyFilter call to the next, and each of these goes
// through apply(), which picks the filter by its kind. Colour filters and flips change the canvas
// in place, while crop and border copy its cells into a new one that takes over its marks. Since
// cells refer to their marks by position in that shared pool, copied cells stay valid only
// together with it. Failures, running out of memory included, come back as errors.
constexpr std::array<FilterInfo, 10> kFilters = {{
    {"crop", "crop unused blanks", FilterKind::kCrop},
    {"gay", "add a rainbow colour effect", FilterKind::kRainbow},
    {"metal", "add a metallic colour effect", FilterKind::kMetal},
    {"flip", "flip horizontally", FilterKind::kFlip},
    {"flop", "flip vertically", FilterKind::kFlop},
    {"180", "rotate 180 degrees", FilterKind::kRotate180},
    {"left", "rotate 90 degrees counterclockwise", FilterKind::kRotateLeft},
    {"right", "rotate 90 degrees clockwise", FilterKind::kRotateRight},
    {"border", "surround text with a border", FilterKind::kBorder},
    {"rainbow", "add a rainbow colour effect (the same as \"gay\")", FilterKind::kRainbow},
}};

// A cell's column for the colour filters: a wide character's right half takes the left's colour.
std::size_t colourColumn(const Cell& cell, std::size_t x) noexcept {
  // The right half of a wide character in columns 4 and 5 is coloured as column 4; by its own
  // column it could differ from the left half.
  return cell.isContinuation() && x > 0 ? x - 1 : x;
}

// TOIlet's colour filters colour every cell but blanks; `colourAt(column, row)` picks the colour.
template <typename ColourAt>
void colourGlyphs(Canvas& canvas, ColourAt colourAt) {
  for (std::size_t y = 0; y < canvas.height(); ++y) {
    std::span<Cell> row = canvas.row(y);
    for (std::size_t x = 0; x < row.size(); ++x) {
      if (row[x].character == U' ') continue;
      row[x].foreground = Colour::palette(colourAt(colourColumn(row[x], x), y));
    }
  }
}

void rainbow(Canvas& canvas) { colourGlyphs(canvas, output::rainbowColour); }

void metal(Canvas& canvas) { colourGlyphs(canvas, output::metalColour); }

void colour(Canvas& canvas, const ColourPair& colours) {
  // This runs over the padding right of short rows too, unlike the glyph colouring, which skips
  // blanks. A colour not set in the pair leaves the cells' own.
  for (Cell& cell : canvas.cells()) {
    if (colours.foreground) cell.foreground = *colours.foreground;
    if (colours.background) cell.background = *colours.background;
  }
  // The padding now shows.
  if (colours.background) output::CanvasAccess::fillRows(canvas);
}

// A space that carries marks is not blank, so crop keeps it. Colours are not looked at: a space
// with only a background colour counts as blank.
bool isBlank(const Canvas& canvas, const Cell& cell) noexcept {
  return cell.character == U' ' && canvas.marks(cell).empty();
}

// Without the rows and columns of blanks around the banner; a canvas of blanks alone stays.
Canvas crop(Canvas canvas) {
  // The box starts inside out, so that the first visible cell sets every side; `right` and
  // `bottom` are one past the last. Visible cells in columns 3 to 7 give left 3 and right 8, a
  // width of 5. `bottom` needs no comparison, as y only grows.
  std::size_t left = canvas.width(), right = 0, top = canvas.height(), bottom = 0;
  for (std::size_t y = 0; y < canvas.height(); ++y) {
    for (std::size_t x = 0; x < canvas.width(); ++x) {
      if (isBlank(canvas, canvas.at(x, y))) continue;
      if (x < left) left = x;
      if (x + 1 > right) right = x + 1;
      if (y < top) top = y;
      bottom = y + 1;
    }
  }
  // Holds only if no visible cell was found, which includes a canvas without cells.
  if (top >= bottom) return canvas;
  const std::vector<std::uint32_t> widths = output::CanvasAccess::rowWidths(canvas);
  // The marks move out of `canvas` here, so isBlank can no longer be asked about its cells; the
  // cells themselves are still there to copy.
  Canvas cropped = output::CanvasAccess::reshaped(canvas, right - left, bottom - top);
  for (std::size_t y = top; y < bottom; ++y) {
    const std::span<const Cell> from = std::as_const(canvas).row(y).subspan(left, right - left);
    std::copy(from.begin(), from.end(), cropped.row(y - top).begin());
    // What was padding stays padding.
    const std::size_t laidOut = widths[y] > left ? widths[y] - left : 0;
    // With left 3 and right 8, a row laid out to 10 columns gets min(7, 5) = 5, one laid out to 6
    // gets 3, and one that ended at column 2 gets 0.
    output::CanvasAccess::rowWidths(cropped)[y - top] =
        static_cast<std::uint32_t>(std::min(laidOut, right - left));
  }
  return cropped;
}

// Unlike crop this makes the canvas larger, so the size is checked before anything is allocated:
// 80 by 5 becomes 82 by 7.
Result<Canvas> border(Canvas canvas) {
  const std::size_t width = canvas.width() + 2;
  const std::size_t height = canvas.height() + 2;
  if (std::optional<Error> tooLarge = output::checkCanvasSize(width, height)) return *tooLarge;
  // Every row of the new canvas counts as full width, so the old padding becomes part of the row,
  // as it must with the right edge standing after it.
  Canvas framed = output::CanvasAccess::reshaped(canvas, width, height);
  for (std::size_t y = 0; y < canvas.height(); ++y) {
    const std::span<const Cell> from = std::as_const(canvas).row(y);
    std::copy(from.begin(), from.end(), framed.row(y + 1).begin() + 1);
  }
  // The edges leave out the corners, which are set last. Around an empty canvas both loops do
  // nothing and the four corners alone make a 2 by 2 frame.
  for (std::size_t x = 1; x + 1 < width; ++x) {
    framed.at(x, 0).character = U'─';
    framed.at(x, height - 1).character = U'─';
  }
  for (std::size_t y = 1; y + 1 < height; ++y) {
    framed.at(0, y).character = U'│';
    framed.at(width - 1, y).character = U'│';
  }
  framed.at(0, 0).character = U'┌';
  framed.at(width - 1, 0).character = U'┐';
  framed.at(0, height - 1).character = U'└';
  framed.at(width - 1, height - 1).character = U'┘';
  return framed;
}

// Filters that work in place change the local canvas, which is then returned; the others are given
// it and return their own.
Result<Canvas> apply(Canvas canvas, const Filter& filter) {
  switch (filter.kind) {
    case FilterKind::kCrop:
      return crop(std::move(canvas));
    case FilterKind::kRainbow:
      rainbow(canvas);
      return canvas;
    case FilterKind::kMetal:
      metal(canvas);
      return canvas;
    case FilterKind::kFlip:
      output::flip(canvas);
      return canvas;
    case FilterKind::kFlop:
      output::flop(canvas);
      return canvas;
    case FilterKind::kRotate180:
      output::turnHalf(canvas);
      return canvas;
    case FilterKind::kRotateLeft:
      return output::turnQuarter(std::move(canvas), output::Turn::kLeft);
    case FilterKind::kRotateRight:
      return output::turnQuarter(std::move(canvas), output::Turn::kRight);
    case FilterKind::kBorder:
      return border(std::move(canvas));
    case FilterKind::kColour:
      colour(canvas, filter.colours);
      return canvas;
  }
  // Reached only with a kind that is none of the cases above; the canvas then passes through
  // unchanged.
  return canvas;
}

Error tooManyFilters(std::size_t count) {
  return {ErrorKind::kInvalidInput, std::to_string(count) + " filters are more than the " +
                                        std::to_string(kMaxFilters) + " one chain may hold"};
}

}  // namespace

std::span<const FilterInfo> filterList() noexcept { return kFilters; }

// Empty names are skipped, so "crop::border" and "crop:border:" read like "crop:border", and an
// empty chain gives no filters.
Result<std::vector<Filter>> parseFilters(std::string_view chain) {
  std::vector<Filter> filters;
  while (true) {
    const std::size_t colon = chain.find(':');
    const std::string_view name = chain.substr(0, colon);
    if (!name.empty()) {
      const FilterInfo* found = nullptr;
      for (const FilterInfo& info : kFilters) {
        if (info.name == name) found = &info;
      }
      if (!found) return Error{ErrorKind::kInvalidInput, "unknown filter " + text::quote(name)};
      // Checked before adding, so the list never exceeds the limit. The number reported is the
      // limit plus one, however long the chain is.
      if (filters.size() == kMaxFilters) return tooManyFilters(filters.size() + 1);
      // The colours stay empty: a name has none to give, and the table has no entry for kColour.
      filters.push_back({found->kind, {}});
    }
    if (colon == std::string_view::npos) break;
    chain.remove_prefix(colon + 1);
  }
  return filters;
}

// The canvas is taken over by the call, so after an error the caller does not get it back.
Result<Canvas> applyFilter(Canvas canvas, const Filter& filter) {
  try {
    return apply(std::move(canvas), filter);
  } catch (const std::bad_alloc&) {
    return Error{ErrorKind::kOutOfMemory, "out of memory for a filter"};
  }
}

Result<Canvas> applyFilters(Canvas canvas, std::span<const Filter> filters) {
  // Checked again because the filters may have been put together without parseFilters.
  if (filters.size() > kMaxFilters) return tooManyFilters(filters.size());
  for (const Filter& filter : filters) {
    Result<Canvas> next = applyFilter(std::move(canvas), filter);
    // The first error ends the chain, and the results of the filters before it are dropped.
    if (!next) return next;
    canvas = std::move(*next);
  }
  return canvas;
}

}  // namespace banner
