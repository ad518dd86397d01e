// UTF-8 decoding by the one-replacement-per-byte rule, encoding, and reversal by code points.
#include "utf8.h"

#include <algorithm>
#include <vector>

namespace banner::text {

// Converts between UTF-8 bytes and code points. The lead byte settles a sequence's length and
// first bits in decodeRune, and each continuation byte then adds six more. reverseRunes steps by
// the decoded length, which is at least 1, so its loop ends on damaged input too; it then encodes
// the collected code points backwards through appendRune.
DecodedRune decodeRune(std::string_view s) noexcept {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b0 = byte(0);
  if (b0 < 0x80) return {b0, 1};
  constexpr DecodedRune invalid{kReplacementChar, 1};
  std::size_t length = 0;
  char32_t rune = 0;
  // The second byte's range excludes overlong forms, surrogates and values above U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    rune = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    rune = b0 & 0x0F;
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    rune = b0 & 0x07;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;
  } else {
    // Reached by stray continuation bytes, by C0 and C1, which could only begin overlong forms,
    // and by F5 and above.
    return invalid;
  }
  // Must come before byte(1) is read, as the sequence may be cut off by the end of `s`.
  if (s.size() < length) return invalid;
  if (byte(1) < low || byte(1) > high) return invalid;
  // For E2 82 AC, rune goes from 0x2 to 0x82 here and to 0x20AC in the loop.
  rune = (rune << 6) | (byte(1) & 0x3F);
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return invalid;
    rune = (rune << 6) | (byte(i) & 0x3F);
  }
  return {rune, length};
}

void appendRune(std::string& out, char32_t rune) {
  const auto put = [&](unsigned value) { out.push_back(static_cast<char>(value)); };
  if (rune < 0x80) {
    put(rune);
  } else if (rune < 0x800) {
    put(0xC0 | (rune >> 6));
    put(0x80 | (rune & 0x3F));
  } else if (rune < 0x10000) {
    put(0xE0 | (rune >> 12));
    put(0x80 | ((rune >> 6) & 0x3F));
    put(0x80 | (rune & 0x3F));
  } else {
    put(0xF0 | (rune >> 18));
    put(0x80 | ((rune >> 12) & 0x3F));
    put(0x80 | ((rune >> 6) & 0x3F));
    put(0x80 | (rune & 0x3F));
  }
}

std::string reverseRunes(std::string_view s) {
  std::vector<char32_t> runes;
  runes.reserve(s.size());
  while (!s.empty()) {
    const DecodedRune decoded = decodeRune(s);
    runes.push_back(decoded.rune);
    s.remove_prefix(decoded.length);
  }
  std::reverse(runes.begin(), runes.end());
  std::string out;
  // An estimate, not a limit: four-byte characters can make the string grow past it.
  out.reserve(runes.size() * 3);
  for (const char32_t rune : runes) appendRune(out, rune);
  return out;
}

}  // namespace banner::text
