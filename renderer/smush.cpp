// The horizontal and vertical smushing rules of FIGfont 2, in FIGlet 2.2.5's order of tests.
#include "smush.h"

namespace banner::smush {

namespace {

// The hierarchy rule's classes, from 1 ("|") to 6 ("<>"); 0 for other characters.
int hierarchyClass(char32_t c) noexcept {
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
bool replacesUnderscore(char32_t c) noexcept { return hierarchyClass(c) != 0; }

// Works in either order. Two underscores do not smush here, since an underscore has no hierarchy
// class.
char32_t underscorePair(char32_t a, char32_t b) noexcept {
  if (a == U'_' && replacesUnderscore(b)) return b;
  if (b == U'_' && replacesUnderscore(a)) return a;
  return kNoSmush;
}

char32_t hierarchyPair(char32_t a, char32_t b) noexcept {
  const int classA = hierarchyClass(a);
  const int classB = hierarchyClass(b);
  // Two characters of one class, such as "/" and "\", are left for the rules tested later.
  // Otherwise the higher class wins: "|" with "/" gives "/".
  if (classA == 0 || classB == 0 || classA == classB) return kNoSmush;
  return classA > classB ? a : b;
}

// Accepts both orders, "[]" as well as "][". Angle brackets are not among the pairs.
bool isOppositePair(char32_t left, char32_t right) noexcept {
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

// Order matters: "/\" gives "|" and "\/" gives "Y", while "><" gives "X" but "<>" gives nothing.
char32_t bigXPair(char32_t left, char32_t right) noexcept {
  if (left == U'/' && right == U'\\') return U'|';
  if (left == U'\\' && right == U'/') return U'Y';
  if (left == U'>' && right == U'<') return U'X';
  return kNoSmush;
}

}  // namespace

char32_t horizontalPair(char32_t left, char32_t right, std::size_t previousWidth,
                        std::size_t currentWidth, const Horizontal& settings) noexcept {
  // Blanks are settled before the mode and the widths are looked at, so a blank gives way in every
  // mode, and two blanks give a blank.
  if (left == U' ') return right;
  if (right == U' ') return left;
  // Either glyph being under two columns is enough to stop the pair.
  if (settings.narrowGlyphsKeep && (previousWidth < 2 || currentWidth < 2)) return kNoSmush;
  if (settings.mode != AxisMode::kSmushing) return kNoSmush;
  const char32_t hardblank = settings.hardblank;
  if (settings.rules == 0) {
    // Universal: a hardblank gives way like a blank, else the later glyph wins.
    if (left == hardblank) return right;
    if (right == hardblank) return left;
    // The later glyph is the right one unless printing runs right to left.
    return settings.laterIsLeft ? left : right;
  }
  if ((settings.rules & kHardblank) && left == hardblank && right == hardblank) return left;
  // Must come before the equal-character rule, which would otherwise merge two hardblanks even
  // with the hardblank rule off.
  if (left == hardblank || right == hardblank) return kNoSmush;
  if ((settings.rules & kEqualCharacter) && left == right) return left;
  if (settings.rules & kUnderscore) {
    // A rule that finds nothing falls through to the next one, so the first enabled rule that
    // matches decides.
    if (const char32_t c = underscorePair(left, right); c != kNoSmush) return c;
  }
  if (settings.rules & kHierarchy) {
    if (const char32_t c = hierarchyPair(left, right); c != kNoSmush) return c;
  }
  // Still reached with the hierarchy rule on, because both brackets of a pair share a class.
  if ((settings.rules & kOppositePair) && isOppositePair(left, right)) return U'|';
  if (settings.rules & kBigX) return bigXPair(left, right);
  return kNoSmush;
}

char32_t verticalPair(char32_t upper, char32_t lower, unsigned rules, char32_t hardblank) noexcept {
  const bool upperBlank = upper == U' ' || upper == hardblank;
  const bool lowerBlank = lower == U' ' || lower == hardblank;
  // Tested before the upper character, so a hardblank over a blank stays a hardblank, while a
  // blank over a hardblank gives a blank.
  if (lowerBlank) return upper;
  if (upperBlank) return lower;
  if (rules == 0) return lower;
  if ((rules & kVerticalEqual) && upper == lower) return upper;
  if (rules & kVerticalUnderscore) {
    if (const char32_t c = underscorePair(upper, lower); c != kNoSmush) return c;
  }
  if (rules & kVerticalHierarchy) {
    if (const char32_t c = hierarchyPair(upper, lower); c != kNoSmush) return c;
  }
  // Either order of "-" and "_" gives "=".
  if ((rules & kHorizontalLine) &&
      ((upper == U'-' && lower == U'_') || (upper == U'_' && lower == U'-'))) {
    return U'=';
  }
  // Matters only when the equal rule is off, since that rule has already returned "|" for this
  // pair.
  if ((rules & kVerticalLine) && upper == U'|' && lower == U'|') return U'|';
  return kNoSmush;
}

}  // namespace banner::smush
