// Filters that change a canvas, with TOIlet's names and meaning, and one colour of the user's
// choice.
//
//   banner::Result<std::vector<banner::Filter>> chain = banner::parseFilters("crop:border:gay");
//   chain->push_back(banner::colourFilter({std::nullopt, banner::Colour::rgb({0, 0, 0x40})}));
//   banner::Result<banner::Canvas> framed = banner::applyFilters(std::move(canvas), *chain);
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "banner/canvas.h"
#include "banner/colour.h"
#include "banner/export.h"
#include "banner/result.h"

namespace banner {

enum class FilterKind : std::uint8_t {
  kCrop,         // "crop": drops the blank rows and columns around the banner
  kRainbow,      // "gay" or "rainbow": TOIlet's rainbow, two columns a colour, shifted each row
  kMetal,        // "metal": TOIlet's blues and greys, sixteen columns a colour
  kFlip,         // "flip": mirrored left to right, characters turned where they can be
  kFlop,         // "flop": mirrored top to bottom
  kRotate180,    // "180": turned half way round
  kRotateLeft,   // "left": turned a quarter counter-clockwise, two columns a row
  kRotateRight,  // "right": turned a quarter clockwise
  kBorder,       // "border": a box of line-drawing characters around the banner
  kColour,       // one colour for the whole banner (colourFilter); it has no name in a chain
};

struct Filter {
  FilterKind kind = FilterKind::kCrop;
  ColourPair colours;  // kColour's foreground and background

  friend bool operator==(const Filter&, const Filter&) = default;
};

// Every cell's foreground, background or both, as `colours` gives them: pyfiglet's --color.
inline Filter colourFilter(ColourPair colours) { return {FilterKind::kColour, colours}; }

// A filter's name as a chain gives it, and what it does in TOIlet's words.
struct FilterInfo {
  std::string_view name;
  std::string_view description;
  FilterKind kind;
};

// The filters a chain can name: TOIlet's nine, in its order and with its descriptions (what its
// `-F list` prints), then "rainbow", a second name of "gay".
BANNER_EXPORT std::span<const FilterInfo> filterList() noexcept;

// The most filters applyFilters takes at once: TOIlet's chains name a few; a border grows the
// canvas, so a long chain is refused rather than left to copy a large canvas again and again.
inline constexpr std::size_t kMaxFilters = 64;

// A chain of filter names joined by ':' ("border:gay"), each of filterList()'s, case as listed;
// empty names are skipped, as TOIlet skips them ("gay::border", ":gay"). An unknown name, or more
// than kMaxFilters, is kInvalidInput naming it.
BANNER_EXPORT Result<std::vector<Filter>> parseFilters(std::string_view chain);

// The canvas after `filter`; kTooLarge when a border would take it past kMaxCanvasCells.
BANNER_EXPORT Result<Canvas> applyFilter(Canvas canvas, const Filter& filter);
// The canvas after each filter in turn, as TOIlet applies -F, --gay and --metal; more than
// kMaxFilters is kInvalidInput.
BANNER_EXPORT Result<Canvas> applyFilters(Canvas canvas, std::span<const Filter> filters);

}  // namespace banner
