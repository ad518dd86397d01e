// TOIlet's two colour filters: the colour of a cell by its column and row.
#pragma once

#include <cstddef>

#include "banner/colour.h"

namespace banner::output {

inline constexpr PaletteColour kRainbowColours[] = {
    PaletteColour::kLightMagenta, PaletteColour::kLightRed,  PaletteColour::kYellow,
    PaletteColour::kLightGreen,   PaletteColour::kLightCyan, PaletteColour::kLightBlue};
inline constexpr PaletteColour kMetalColours[] = {PaletteColour::kLightBlue, PaletteColour::kBlue,
                                                  PaletteColour::kLightGray,
                                                  PaletteColour::kDarkGray};

// The rainbow: each colour two columns wide, and a row later the next one.
constexpr PaletteColour rainbowColour(std::size_t x, std::size_t y) noexcept {
  return kRainbowColours[(x / 2 + y) % 6];
}

// Metal: each colour sixteen columns wide, and a row later eight columns on.
constexpr PaletteColour metalColour(std::size_t x, std::size_t y) noexcept {
  return kMetalColours[((x + 8 * y) / 16) % 4];
}

}  // namespace banner::output
