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

namespace detail {

// The hierarchy rule's classes, from 1 ("|") to 6 ("<>"); 0 for other characters.
inline int hierarchyClass(char32_t c) noexcept {
  switch (c) {
    case U'|':
      return 1;
    case U'/':
    case U'\\':
      return 2;
    case U'[':
    case U']':
      return 3;
    case U'{':
    case U'}':
      return 4;
    case U'(':
    case U')':
      return 5;
    case U'<':
    case U'>':
      return 6;
    default:
      return 0;
  }
}

// Rule 2: an underscore gives way to one of these.
inline bool replacesUnderscore(char32_t c) noexcept { return hierarchyClass(c) != 0; }

inline char32_t underscorePair(char32_t a, char32_t b) noexcept {
  if (a == U'_' && replacesUnderscore(b)) return b;
  if (b == U'_' && replacesUnderscore(a)) return a;
  return kNoSmush;
}

inline char32_t hierarchyPair(char32_t a, char32_t b) noexcept {
  const int classA = hierarchyClass(a);
  const int classB = hierarchyClass(b);
  if (classA == 0 || classB == 0 || classA == classB) return kNoSmush;
  return classA > classB ? a : b;
}

inline bool isOppositePair(char32_t left, char32_t right) noexcept {
  switch (left) {
    case U'[':
      return right == U']';
    case U']':
      return right == U'[';
    case U'{':
      return right == U'}';
    case U'}':
      return right == U'{';
    case U'(':
      return right == U')';
    case U')':
      return right == U'(';
    default:
      return false;
  }
}

inline char32_t bigXPair(char32_t left, char32_t right) noexcept {
  if (left == U'/' && right == U'\\') return U'|';
  if (left == U'\\' && right == U'/') return U'Y';
  if (left == U'>' && right == U'<') return U'X';
  return kNoSmush;
}

}  // namespace detail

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
//  (Inline: it runs for every pair of touching characters.)
[[gnu::always_inline]] inline char32_t horizontalPair(char32_t left, char32_t right,
                                                      std::size_t previousWidth,
                                                      std::size_t currentWidth,
                                                      const Horizontal& settings) noexcept {
  if (left == U' ') return right;
  if (right == U' ') return left;
  if (settings.narrowGlyphsKeep && (previousWidth < 2 || currentWidth < 2)) return kNoSmush;
  if (settings.mode != AxisMode::kSmushing) return kNoSmush;
  const char32_t hardblank = settings.hardblank;
  if (settings.rules == 0) {
    // Universal: a hardblank gives way like a blank, else the later glyph wins.
    if (left == hardblank) return right;
    if (right == hardblank) return left;
    return settings.laterIsLeft ? left : right;
  }
  if ((settings.rules & kHardblank) && left == hardblank && right == hardblank) return left;
  if (left == hardblank || right == hardblank) return kNoSmush;
  if ((settings.rules & kEqualCharacter) && left == right) return left;
  if (settings.rules & kUnderscore) {
    if (const char32_t c = detail::underscorePair(left, right); c != kNoSmush) return c;
  }
  if (settings.rules & kHierarchy) {
    if (const char32_t c = detail::hierarchyPair(left, right); c != kNoSmush) return c;
  }
  if ((settings.rules & kOppositePair) && detail::isOppositePair(left, right)) return U'|';
  if (settings.rules & kBigX) return detail::bigXPair(left, right);
  return kNoSmush;
}

// The character that `upper` over `lower` become when smushed vertically by
// `rules` (none: universal, the lower line winning), or kNoSmush. Blanks and
// hardblanks give way to anything. Supersmushing (kVerticalLine) is decided by the
// caller; here "|" over "|" is one more pair that smushes.
char32_t verticalPair(char32_t upper, char32_t lower, unsigned rules, char32_t hardblank) noexcept;

}  // namespace banner::smush
