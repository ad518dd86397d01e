// The horizontal and vertical smushing rules of FIGfont 2, in FIGlet 2.2.5's order of tests.
#include "smush.h"

namespace banner::smush {

char32_t verticalPair(char32_t upper, char32_t lower, unsigned rules, char32_t hardblank) noexcept {
  const bool upperBlank = upper == U' ' || upper == hardblank;
  const bool lowerBlank = lower == U' ' || lower == hardblank;
  // Tested before the upper one, so of two blanks the upper stays: a hardblank over a space gives
  // the hardblank.
  if (lowerBlank) return upper;
  if (upperBlank) return lower;
  // With no rule bits, every test below would fail and end in kNoSmush.
  if (rules == 0) return lower;
  if ((rules & kVerticalEqual) && upper == lower) return upper;
  if (rules & kVerticalUnderscore) {
    if (const char32_t c = detail::underscorePair(upper, lower); c != kNoSmush) return c;
  }
  // "|" (class 1) over "/" (class 2) gives "/"; equal classes fall through, so "|" over "|" can
  // still reach the last test.
  if (rules & kVerticalHierarchy) {
    if (const char32_t c = detail::hierarchyPair(upper, lower); c != kNoSmush) return c;
  }
  if ((rules & kHorizontalLine) &&
      ((upper == U'-' && lower == U'_') || (upper == U'_' && lower == U'-'))) {
    return U'=';
  }
  if ((rules & kVerticalLine) && upper == U'|' && lower == U'|') return U'|';
  return kNoSmush;
}

}  // namespace banner::smush
