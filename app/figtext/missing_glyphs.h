// What figtext says about the characters a font has no glyph for.
#pragma once

#include <string>

#include "banner/figfont.h"
#include "banner/render.h"

namespace figtext {

// "font "standard" has no glyph for U+65E5 "日", U+672C "本"": each character by
// its code point, shown as well when `showCharacters` (the input is UTF-8, so
// the terminal is taken to show UTF-8) and it prints; "and others" after the
// last when there were more; a code that is no Unicode character as "code N".
std::string missingGlyphsText(const banner::FigFont& font, const banner::MissingGlyphs& missing,
                              bool showCharacters);

}  // namespace figtext
