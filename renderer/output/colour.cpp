// Palette values and names, and colours read from names and #rrggbb values.
#include "banner/colour.h"

#include <array>
#include <string>

#include "banner/quoting.h"
#include "colour_match.h"

namespace banner {
namespace {

// Turns text into colours, and palette colours back into values and names. parseColourPair splits
// its text at the first colon and passes each half that is not empty to parseColour, which tries
// the hex form, then "default", the palette names and last the aliases. Text that fits none of
// them comes back as an error quoting it. A name's position here is its PaletteColour number, in
// both directions, so the order must stay that of the enum and of kPaletteRgb.
constexpr std::array<std::string_view, kPaletteSize> kPaletteNames = {
    "black",    "blue",         "green",    "cyan",      "red",        "magenta",
    "brown",    "lightgray",    "darkgray", "lightblue", "lightgreen", "lightcyan",
    "lightred", "lightmagenta", "yellow",   "white",
};

// Names read besides the palette's own, as the spellings users bring from other tools.
struct Alias {
  std::string_view name;
  PaletteColour colour;
};
// Compared with the reduced key of parseColour, so a name here must be in lower case and without
// separators to match.
constexpr Alias kAliases[] = {
    {"lightgrey", PaletteColour::kLightGray}, {"darkgrey", PaletteColour::kDarkGray},
    {"gray", PaletteColour::kLightGray},      {"grey", PaletteColour::kLightGray},
    {"lightyellow", PaletteColour::kYellow},
};

Error invalidColour(std::string_view text) {
  return {ErrorKind::kInvalidInput,
          "unknown colour " + text::quote(text) +
              " (a palette name such as \"lightred\", \"default\", or #rrggbb)"};
}

int hexDigit(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#rrggbb" or "#rgb"; nullopt for anything else.
std::optional<Rgb> parseHex(std::string_view text) noexcept {
  if (text.empty() || text.front() != '#') return std::nullopt;
  text.remove_prefix(1);
  if (text.size() != 3 && text.size() != 6) return std::nullopt;
  std::array<int, 6> digits{};
  for (std::size_t i = 0; i < text.size(); ++i) {
    digits[i] = hexDigit(text[i]);
    if (digits[i] < 0) return std::nullopt;
  }
  const auto level = [&](std::size_t i) {
    // A single digit is doubled, since 17 times d is the two-digit value dd: "#f80" gives 255,
    // 136, 0, the same as "#ff8800".
    return static_cast<std::uint8_t>(text.size() == 3 ? digits[i] * 17
                                                      : digits[2 * i] * 16 + digits[2 * i + 1]);
  };
  return Rgb{level(0), level(1), level(2)};
}

}  // namespace

Rgb paletteRgb(PaletteColour colour) noexcept {
  // The mask keeps the index within the 16 entries even for a number cast to the enum from outside
  // its range: 17 reads entry 1.
  return output::kPaletteRgb[static_cast<std::size_t>(colour) & 0x0F];
}

std::string_view paletteName(PaletteColour colour) noexcept {
  return kPaletteNames[static_cast<std::size_t>(colour) & 0x0F];
}

Result<Colour> parseColour(std::string_view text) {
  if (const std::optional<Rgb> value = parseHex(text)) return Colour::rgb(*value);
  // Lower case, without the separators people put between "light" and the hue.
  std::string key;
  // "Light-Red" and "light_red" both become "lightred". Malformed hex such as "#12" also comes
  // this way, matches no name and ends as an error, as does text of separators alone.
  for (const char c : text) {
    if (c == '-' || c == '_' || c == ' ') continue;
    if (static_cast<unsigned char>(c) >= 0x80) return invalidColour(text);
    key.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  if (key == "default") return Colour();
  for (std::size_t i = 0; i < kPaletteNames.size(); ++i) {
    if (key == kPaletteNames[i]) return Colour::palette(static_cast<PaletteColour>(i));
  }
  for (const Alias& alias : kAliases) {
    if (key == alias.name) return Colour::palette(alias.colour);
  }
  return invalidColour(text);
}

Result<ColourPair> parseColourPair(std::string_view text) {
  // Without a colon the whole text is the foreground. In "red:blue:green" the second half is
  // "blue:green", which parseColour then refuses.
  const std::size_t colon = text.find(':');
  const std::string_view fore = text.substr(0, colon);
  const std::string_view back =
      colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
  if (fore.empty() && back.empty()) {
    return Error{ErrorKind::kInvalidInput,
                 "no colour in " + text::quote(text) + " (FG, FG:BG or :BG)"};
  }
  // A half left out stays unset, which the colour filter takes as leaving that colour of the cells
  // alone.
  ColourPair pair;
  if (!fore.empty()) {
    Result<Colour> colour = parseColour(fore);
    if (!colour) return std::move(colour).error();
    pair.foreground = *colour;
  }
  if (!back.empty()) {
    Result<Colour> colour = parseColour(back);
    if (!colour) return std::move(colour).error();
    pair.background = *colour;
  }
  return pair;
}

}  // namespace banner
