// The characters a font draws nothing for, found before or beside layout.
#include <algorithm>

#include "banner/render.h"

namespace banner {

namespace {

// What the typesetter takes a character as (Typesetter's input rules): a tab is
// a blank, and the other control characters, a line feed included, draw nothing.
bool drawn(char32_t& c) noexcept {
  if (c == U'\t') c = U' ';
  return !((c > 0 && c < U' ') || c == 127);
}

void note(char32_t c, MissingGlyphs& found) {
  if (std::find(found.characters.begin(), found.characters.end(), c) != found.characters.end()) {
    return;
  }
  if (found.characters.size() < MissingGlyphs::kMostNamed) {
    found.characters.push_back(c);
  } else {
    found.more = true;
  }
}

}  // namespace

void findMissingGlyphs(std::u32string_view chars, const FigFont& font, MissingGlyphs& found) {
  if (font.missingGlyph() != nullptr) return;  // glyph 0 draws whatever else is missing
  for (char32_t c : chars) {
    if (drawn(c) && font.find(c) == nullptr) note(c, found);
  }
}

}  // namespace banner
