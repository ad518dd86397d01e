// The palette's values, and the nearest palette or xterm colour to a true colour.
#pragma once

#include <array>
#include <cstdint>

#include "banner/colour.h"

namespace banner::output {

inline constexpr std::array<Rgb, kPaletteSize> kPaletteRgb = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// The digit A of the ANSI codes 3A, 4A, 9A and 10A for a palette colour (its low three bits
// name blue, green and red the other way round from ANSI's).
constexpr int ansiDigit(PaletteColour colour) noexcept {
  constexpr int kDigits[] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kDigits[static_cast<int>(colour) & 7];
}

constexpr bool isBright(PaletteColour colour) noexcept { return static_cast<int>(colour) >= 8; }

// The squared distance of two colours in RGB space.
constexpr int distance(Rgb a, Rgb b) noexcept {
  const int r = a.red - b.red;
  const int g = a.green - b.green;
  const int bl = a.blue - b.blue;
  return r * r + g * g + bl * bl;
}

// The palette colour nearest to `value` (the lower number on a tie).
constexpr PaletteColour nearestPaletteColour(Rgb value) noexcept {
  int best = 0;
  for (int i = 1; i < kPaletteSize; ++i) {
    if (distance(value, kPaletteRgb[static_cast<std::size_t>(i)]) <
        distance(value, kPaletteRgb[static_cast<std::size_t>(best)])) {
      best = i;
    }
  }
  return static_cast<PaletteColour>(best);
}

// A colour as a palette colour: itself, or a true colour's nearest.
constexpr PaletteColour asPaletteColour(Colour colour) noexcept {
  return colour.isRgb() ? nearestPaletteColour(colour.rgbValue()) : colour.paletteColour();
}

// The value a colour shows: a palette colour's, a true colour's own; `fallback` for the default.
constexpr Rgb shownRgb(Colour colour, Rgb fallback) noexcept {
  if (colour.isRgb()) return colour.rgbValue();
  if (colour.isPalette()) return kPaletteRgb[static_cast<std::size_t>(colour.paletteColour())];
  return fallback;
}

// The xterm 256-colour index nearest to `value`, from the 6x6x6 cube (16 to 231, levels 0, 95,
// 135, 175, 215, 255) and the 24 greys (232 to 255, 8 to 238 by 10). The 16 first are left out:
// terminals let users change them.
constexpr int nearestXterm256(Rgb value) noexcept {
  constexpr int kLevels[] = {0, 95, 135, 175, 215, 255};
  const auto nearestLevel = [&](int channel) {
    int best = 0;
    for (int i = 1; i < 6; ++i) {
      const int d = channel - kLevels[i];
      const int e = channel - kLevels[best];
      if (d * d < e * e) best = i;
    }
    return best;
  };
  const int r = nearestLevel(value.red);
  const int g = nearestLevel(value.green);
  const int b = nearestLevel(value.blue);
  const Rgb cube{static_cast<std::uint8_t>(kLevels[r]), static_cast<std::uint8_t>(kLevels[g]),
                 static_cast<std::uint8_t>(kLevels[b])};
  const int average = (value.red + value.green + value.blue) / 3;
  int grey = average < 8 ? 0 : (average - 8 + 5) / 10;
  if (grey > 23) grey = 23;
  const auto greyLevel = static_cast<std::uint8_t>(8 + 10 * grey);
  const Rgb greyValue{greyLevel, greyLevel, greyLevel};
  if (distance(value, greyValue) < distance(value, cube)) return 232 + grey;
  return 16 + 36 * r + 6 * g + b;
}

}  // namespace banner::output
