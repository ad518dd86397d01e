// Readers of the FIGfont header line and the glyph-end test.
#include "figlet_parser.h"

#include <algorithm>

#include "fields.h"

namespace banner {

// Fields count from 1, the signature being the first: "flf2a$ 6 5 16 15 11" gives height 6, and
// baseline 5 below.
std::int64_t getHeight(std::string_view metadata) {
  return text::parseInt64(text::nthField(metadata, 2));
}

std::int64_t getBaseline(std::string_view metadata) {
  return text::parseInt64(text::nthField(metadata, 3));
}

unsigned char getHardblank(std::string_view metadata) {
  const std::string_view signature = text::nthField(metadata, 1);
  if (signature.empty()) return ' ';
  const char last = signature.back();
  // "flf2a$" yields "$", while a bare "flf2a" ends in "a" and falls back to a space.
  if (std::ranges::find(hardblanksBlacklist, last) != hardblanksBlacklist.end()) return ' ';
  return static_cast<unsigned char>(last);
}

// Compared as text, not parsed as a number, so "01" gives false.
bool getReverse(std::string_view metadata) { return text::nthField(metadata, 7) == "1"; }

}  // namespace banner
