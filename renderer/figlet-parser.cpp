// Readers of the FIGfont header line and the glyph-end test.
#include "figlet-parser.h"

#include <algorithm>

#include "text.h"

namespace banner {

// Fields count from 1, which is the signature, so a header starting "flf2a$ 6 5" gives height 6
// here and baseline 5 below.
std::int64_t getHeight(std::string_view metadata) {
  return text::parseInt64(text::nthField(metadata, 2));
}

std::int64_t getBaseline(std::string_view metadata) {
  return text::parseInt64(text::nthField(metadata, 3));
}

// The hardblank is the signature's last byte. An empty signature or a blacklisted byte gives a
// space, which makes the later hardblank-to-space replacement change nothing.
unsigned char getHardblank(std::string_view metadata) {
  const std::string_view signature = text::nthField(metadata, 1);
  if (signature.empty()) return ' ';
  const char last = signature.back();
  if (std::ranges::find(hardblanksBlacklist, last) != hardblanksBlacklist.end()) return ' ';
  return static_cast<unsigned char>(last);
}

bool getReverse(std::string_view metadata) { return text::nthField(metadata, 7) == "1"; }

bool lastCharLine(std::string_view text, std::int64_t height) noexcept {
  // Glyphs one row high end in a single mark, taller ones in the same mark twice; empty text fails
  // the size test at any height.
  const std::size_t length = height == 1 && !text.empty() ? 1 : 2;
  if (text.size() < length) return false;
  const std::string_view endOfLine = text.substr(text.size() - length);
  return std::ranges::any_of(charDelimiters, [&](char mark) {
    return std::ranges::all_of(endOfLine, [mark](char c) { return c == mark; });
  });
}

}  // namespace banner
