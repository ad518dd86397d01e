// What figtext says about the characters a font has no glyph for.
#include "missing_glyphs.h"

#include <cstdint>
#include <cstdio>

#include "banner/quoting.h"

namespace figtext {

namespace {

bool isUnicodeScalar(char32_t c) noexcept { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// The UTF-8 of a Unicode scalar value (the standard library's conversions depend on the locale).
std::string utf8Of(char32_t c) {
  std::string bytes;
  const auto put = [&bytes](char32_t value) { bytes += static_cast<char>(value); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
  return bytes;
}

void appendCharacter(std::string& text, char32_t c, bool show) {
  if (!isUnicodeScalar(c)) {
    // A control file's code beyond Unicode: its number, negative as control files write it.
    text += "code ";
    text += std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(c)));
    return;
  }
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  text += name;
  // Never a control character, which the terminal would act on, nor anything
  // else that does not print.
  if ((show || c < 0x80) && banner::text::isPrintable(c)) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) at " " + string without LTO.
    text += ' ';
    text += banner::text::quote(utf8Of(c));
  }
}

}  // namespace

std::string missingGlyphsText(const banner::FigFont& font, const banner::MissingGlyphs& missing,
                              bool showCharacters) {
  std::string text = "font " + banner::text::quote(font.name) + " has no glyph for ";
  for (std::size_t i = 0; i < missing.characters.size(); ++i) {
    if (i != 0) text += ", ";
    appendCharacter(text, missing.characters[i], showCharacters);
  }
  if (missing.more) text += " and others";
  return text;
}

}  // namespace figtext
