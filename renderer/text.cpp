// Byte-string helpers shared by the reader and the layout: UTF-8, white space, integers.
#include "text.h"

#include <algorithm>
#include <limits>

namespace banner::text {

// Turns UTF-8 bytes into code points and back, and builds blank tests, field splitting, reversing
// and quoting on that. Loops over text step by the length decodeRune gives, which is at least 1,
// so they end on malformed input too. splitFields and nthField share one walker and so agree on
// what a field is; the views they return point into the caller's text and last only as long as it
// does. Number reading and path clean-up work on plain bytes and need no decoding. No function
// keeps state between calls.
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
  // The bytes 0xC0 and 0xC1 could only start overlong forms of ASCII, so two-byte leads begin at
  // 0xC2.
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
    return invalid;
  }
  // Must come before byte(1) is read. A sequence cut short consumes one byte, so E2 82 at the end
  // of a text gives two replacement characters.
  if (s.size() < length) return invalid;
  if (byte(1) < low || byte(1) > high) return invalid;
  // Each continuation byte adds six bits: E6 97 A5 starts as 0x6, becomes 0x197 here and 0x65E5
  // after the loop.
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
    // Two bytes carry 5 + 6 bits: U+00E9 splits into 3 and 0x29, giving C3 A9.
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

bool isSpace(char32_t rune) noexcept {
  if (rune < 0x80) return rune == ' ' || (rune >= '\t' && rune <= '\r');
  switch (rune) {
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return rune >= 0x2000 && rune <= 0x200A;
  }
}

namespace {

// Length of the white-space character at the start of `s`, or 0 when there is none.
std::size_t spaceLength(std::string_view s) noexcept {
  // Reads the first byte unchecked, so callers must not pass an empty view.
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) return isSpace(b0) ? 1 : 0;
  const DecodedRune decoded = decodeRune(s);
  // An undecodable byte also reads as U+FFFD, which is not white space.
  return isSpace(decoded.rune) ? decoded.length : 0;
}

std::size_t runeLength(std::string_view s) noexcept {
  return static_cast<unsigned char>(s[0]) < 0x80 ? 1 : decodeRune(s).length;
}

}  // namespace

bool isBlank(std::string_view s) noexcept {
  while (!s.empty()) {
    const std::size_t length = spaceLength(s);
    if (length == 0) return false;
    s.remove_prefix(length);
  }
  return true;
}

namespace {

// Calls `visit` with each field of `s` until it returns false.
template <typename Visit>
void forEachField(std::string_view s, Visit visit) {
  // Leading, trailing and repeated white space yields no empty fields, because a field starts only
  // at a character that is not space.
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t length = spaceLength(s.substr(i));
    if (length != 0) {
      i += length;
      continue;
    }
    const std::size_t start = i;
    while (i < s.size() && spaceLength(s.substr(i)) == 0) i += runeLength(s.substr(i));
    if (!visit(s.substr(start, i - start))) return;
  }
}

}  // namespace

std::vector<std::string_view> splitFields(std::string_view s) {
  std::vector<std::string_view> fields;
  forEachField(s, [&](std::string_view field) {
    fields.push_back(field);
    return true;
  });
  return fields;
}

std::string_view nthField(std::string_view s, std::size_t number) noexcept {
  std::string_view found;
  std::size_t seen = 0;
  forEachField(s, [&](std::string_view field) {
    // Stops the walk at the wanted field: for number 2 of "a bc d", "a" is passed over and "bc" is
    // kept. Number 0 acts like 1.
    if (++seen < number) return true;
    found = field;
    return false;
  });
  return found;
}

std::int64_t parseInt64(std::string_view s) noexcept {
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return 0;
  // Accumulate the magnitude as unsigned, which holds one more than INT64_MAX.
  constexpr std::uint64_t limitPositive = std::numeric_limits<std::int64_t>::max();
  const std::uint64_t limit = negative ? limitPositive + 1 : limitPositive;
  std::uint64_t magnitude = 0;
  bool saturated = false;
  for (const char c : s) {
    // Digits after saturation are still checked, since one bad character anywhere makes the whole
    // result 0.
    if (c < '0' || c > '9') return 0;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tests magnitude * 10 + digit > limit without overflowing. For the positive limit
    // 9223372036854775807 and magnitude 922337203685477580, the digit 7 is accepted, while 8
    // compares against 922337203685477579 and saturates.
    if (saturated || magnitude > (limit - digit) / 10) {
      saturated = true;
      continue;
    }
    magnitude = magnitude * 10 + digit;
  }
  if (saturated) magnitude = limit;
  if (!negative) return static_cast<std::int64_t>(magnitude);
  // The magnitude 2^63 has no positive int64 counterpart, so it cannot be converted and then
  // negated like the others.
  return magnitude == limitPositive + 1 ? std::numeric_limits<std::int64_t>::min()
                                        : -static_cast<std::int64_t>(magnitude);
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
  // Three bytes per code point is an estimate; four-byte characters may make the string grow.
  out.reserve(runes.size() * 3);
  for (const char32_t rune : runes) appendRune(out, rune);
  return out;
}

}  // namespace banner::text

namespace banner::text {

std::string cleanRelativePath(std::string_view path) {
  std::vector<std::string_view> elements;
  std::size_t start = 0;
  // The bound is inclusive so that an empty path still makes one pass; the last piece sets start
  // to size + 1, which ends the loop.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view element = path.substr(start, end - start);
    start = end + 1;
    if (element.empty() || element == ".") continue;
    // Only a real name can be cancelled. In "a/../../b" the first ".." pops "a", the second finds
    // nothing to pop and stays, and the result is "../b".
    if (element == ".." && !elements.empty() && elements.back() != "..") {
      elements.pop_back();
      continue;
    }
    elements.push_back(element);
  }
  if (elements.empty()) return ".";
  std::string out;
  out.reserve(path.size());
  for (const std::string_view element : elements) {
    if (!out.empty()) out.push_back('/');
    out.append(element);
  }
  return out;
}

namespace {

// Code points that a quoted text shows as escapes although they are valid.
bool printsAsEscape(char32_t rune) noexcept {
  if (rune < 0x20 || (rune >= 0x7F && rune <= 0xA0)) return true;
  if (rune == 0xAD || rune == 0x61C || rune == 0x180E || rune == 0xFEFF) return true;
  if (rune >= 0x600 && rune <= 0x605) return true;
  if (rune >= 0x2000 && rune <= 0x200F) return true;
  if (rune >= 0x2028 && rune <= 0x202F) return true;
  if (rune >= 0x205F && rune <= 0x206F) return true;
  if (rune == 0x1680 || rune == 0x3000) return true;
  if (rune >= 0xE000 && rune <= 0xF8FF) return true;
  if (rune >= 0xFFF9 && rune <= 0xFFFB) return true;
  if ((rune & 0xFFFE) == 0xFFFE) return true;  // the noncharacters U+xxFFFE and U+xxFFFF
  if (rune >= 0xFDD0 && rune <= 0xFDEF) return true;
  return rune >= 0xF0000;  // supplementary private use planes
}

void appendHex(std::string& out, std::uint32_t value, int digits) {
  constexpr std::string_view hex = "0123456789abcdef";
  // Goes from the highest digit down and keeps leading zeros: 0xA0 in 4 digits gives "00a0". Bits
  // above the requested digits are dropped.
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
    out.push_back(hex[(value >> shift) & 0xF]);
}

}  // namespace

std::string quote(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out.push_back('"');
  while (!s.empty()) {
    const DecodedRune decoded = decodeRune(s);
    const std::string_view bytes = s.substr(0, decoded.length);
    s.remove_prefix(decoded.length);
    // A genuine U+FFFD in the text takes three bytes, so the length tells it from a byte that did
    // not decode.
    const bool undecodable = decoded.rune == kReplacementChar && decoded.length == 1;
    if (undecodable) {
      out.append("\\x");
      appendHex(out, static_cast<unsigned char>(bytes[0]), 2);
      continue;
    }
    // Each continue here goes on with the outer loop, so a short escape never reaches the general
    // escapes below the switch.
    switch (decoded.rune) {
      case '"':
        out.append("\\\"");
        continue;
      case '\\':
        out.append("\\\\");
        continue;
      case '\a':
        out.append("\\a");
        continue;
      case '\b':
        out.append("\\b");
        continue;
      case '\f':
        out.append("\\f");
        continue;
      case '\n':
        out.append("\\n");
        continue;
      case '\r':
        out.append("\\r");
        continue;
      case '\t':
        out.append("\\t");
        continue;
      case '\v':
        out.append("\\v");
        continue;
      default:
        break;
    }
    if (!printsAsEscape(decoded.rune)) {
      out.append(bytes);
    } else if (decoded.rune < 0x80) {
      out.append("\\x");
      appendHex(out, decoded.rune, 2);
    } else if (decoded.rune < 0x10000) {
      out.append("\\u");
      appendHex(out, decoded.rune, 4);
    } else {
      out.append("\\U");
      appendHex(out, decoded.rune, 8);
    }
  }
  out.push_back('"');
  return out;
}

}  // namespace banner::text
