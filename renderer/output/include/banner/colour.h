// Colours of a canvas's cells: the terminal's default, TOIlet's 16 named colours, or a true colour.
//
//   banner::Colour red = banner::Colour::palette(banner::PaletteColour::kLightRed);
//   banner::Colour teal = banner::Colour::rgb({0x00, 0x80, 0x80});
//   banner::Result<banner::ColourPair> pair = banner::parseColourPair("yellow:#000080");
//   // *pair->foreground is yellow, *pair->background the navy true colour
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "banner/export.h"
#include "banner/result.h"

namespace banner {

// TOIlet's (and the PC's) 16 colours, numbered as TOIlet numbers them.
enum class PaletteColour : std::uint8_t {
  kBlack,
  kBlue,
  kGreen,
  kCyan,
  kRed,
  kMagenta,
  kBrown,
  kLightGray,
  kDarkGray,
  kLightBlue,
  kLightGreen,
  kLightCyan,
  kLightRed,
  kLightMagenta,
  kYellow,
  kWhite,
};

inline constexpr int kPaletteSize = 16;

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  friend constexpr bool operator==(Rgb, Rgb) = default;
};

// A cell's colour: the default (what the terminal or page shows when nothing is asked for), one of
// the palette's 16, or a true colour. Exporters write true colours as the format allows: exactly
// in HTML, SVG, BBCode and troff, as asked in UTF-8 (see ColourDepth in banner/exporter.h), as the
// nearest palette colour elsewhere.
class Colour {
 public:
  enum class Kind : std::uint8_t { kDefault, kPalette, kRgb };

  constexpr Colour() noexcept = default;  // the default colour
  static constexpr Colour palette(PaletteColour colour) noexcept {
    return Colour(Kind::kPalette, static_cast<std::uint32_t>(colour));
  }
  static constexpr Colour rgb(Rgb value) noexcept {
    return Colour(Kind::kRgb, std::uint32_t{value.red} << 16 | std::uint32_t{value.green} << 8 |
                                  std::uint32_t{value.blue});
  }

  constexpr Kind kind() const noexcept { return static_cast<Kind>(bits_ >> 24); }
  constexpr bool isDefault() const noexcept { return kind() == Kind::kDefault; }
  constexpr bool isPalette() const noexcept { return kind() == Kind::kPalette; }
  constexpr bool isRgb() const noexcept { return kind() == Kind::kRgb; }
  // The palette colour; kBlack unless isPalette().
  constexpr PaletteColour paletteColour() const noexcept {
    return isPalette() ? static_cast<PaletteColour>(bits_ & 0x0F) : PaletteColour::kBlack;
  }
  // The true colour; black unless isRgb() (see paletteRgb for a palette colour's value).
  constexpr Rgb rgbValue() const noexcept {
    if (!isRgb()) return {};
    return {static_cast<std::uint8_t>(bits_ >> 16), static_cast<std::uint8_t>(bits_ >> 8),
            static_cast<std::uint8_t>(bits_)};
  }

  friend constexpr bool operator==(Colour, Colour) = default;

 private:
  constexpr Colour(Kind kind, std::uint32_t value) noexcept
      : bits_(static_cast<std::uint32_t>(kind) << 24 | value) {}

  std::uint32_t bits_ = 0;
};

// The value TOIlet gives a palette colour in every format: 0x00, 0x55, 0xAA and 0xFF levels
// (brown is 0xAA5500).
BANNER_EXPORT Rgb paletteRgb(PaletteColour colour) noexcept;

// TOIlet's name of a palette colour: "black", "blue", ..., "lightgray", ..., "white".
BANNER_EXPORT std::string_view paletteName(PaletteColour colour) noexcept;

// A colour from a name or a value: "default", one of the 16 palette names ("lightred"; case,
// "-", "_" and blanks ignored, "grey" for "gray", "lightyellow" for "yellow"), "#rrggbb" or
// "#rgb". Anything else is kInvalidInput, its message naming the text.
BANNER_EXPORT Result<Colour> parseColour(std::string_view text);

// A foreground, a background, or both; what is absent is left as it is.
struct ColourPair {
  std::optional<Colour> foreground;
  std::optional<Colour> background;

  friend bool operator==(const ColourPair&, const ColourPair&) = default;
};

// pyfiglet's FG:BG: "red" or "red:" (the foreground alone), "red:blue", ":blue" (the background
// alone) or "#ff8800:#000000". Errors as parseColour's; "" and ":" name no colour and are refused.
BANNER_EXPORT Result<ColourPair> parseColourPair(std::string_view text);

}  // namespace banner
