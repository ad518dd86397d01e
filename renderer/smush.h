// The smushing rules: which character two touching characters become, across and down.
#pragma once

#include "banner/figfont.h"

namespace banner::smush {

// What the pair functions give when the two characters do not smush.
inline constexpr char32_t kNoSmush = 0xFFFFFFFF;

// Horizontal smushing rules, as the font's header numbers them.
enum HorizontalRule : unsigned {
  kEqualCharacter = 1,
  kUnderscore = 2,
  kHierarchy = 4,
  kOppositePair = 8,
  kBigX = 16,
  kHardblank = 32,
};

// Vertical smushing rules, numbered from 1 as the header's 256 to 4096.
enum VerticalRule : unsigned {
  kVerticalEqual = 1,
  kVerticalUnderscore = 2,
  kVerticalHierarchy = 4,
  kHorizontalLine = 8,
  kVerticalLine = 16,
};

// Everything the horizontal pair test depends on but the two characters.
struct Horizontal {
  AxisMode mode = AxisMode::kFullSize;
  unsigned rules = 0;  // none: universal smushing
  char32_t hardblank = U'$';
  bool laterIsLeft = false;      // right-to-left printing: the later glyph is on the left
  bool narrowGlyphsKeep = true;  // FIGlet 2.2.5: a glyph under two columns never smushes
};

// The character that `left` and `right` (horizontal neighbours, neither the end of
// a row) become, or kNoSmush. The tests run in FIGlet 2.2.5's order: a blank gives
// way, then narrow glyphs, fitting only, universal smushing, the hardblank rule, any
// other pair with a hardblank (no smush), rules 1 to 5.
char32_t horizontalPair(char32_t left, char32_t right, std::size_t previousWidth,
                        std::size_t currentWidth, const Horizontal& settings) noexcept;

// The character that `upper` over `lower` become when smushed vertically by
// `rules` (none: universal, the lower line winning), or kNoSmush. Blanks and
// hardblanks give way to anything. Supersmushing (kVerticalLine) is decided by the
// caller; here "|" over "|" is one more pair that smushes.
char32_t verticalPair(char32_t upper, char32_t lower, unsigned rules, char32_t hardblank) noexcept;

}  // namespace banner::smush
