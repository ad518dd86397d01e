// White space, the whitespace-separated fields of a header line, and integers in text.
#include "fields.h"

#include <algorithm>
#include <array>
#include <limits>

#include "utf8.h"

namespace banner::text {

bool isSpace(char32_t rune) noexcept {
  if (rune < 0x80) return isAsciiSpace(rune);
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

std::string_view nthField(std::string_view s, std::size_t number) noexcept {
  std::string_view found;
  std::size_t seen = 0;
  forEachField(s, [&](std::string_view field) {
    if (++seen < number) return true;
    found = field;
    return false;
  });
  return found;
}

namespace {

// The value of each byte as a digit in any base up to 16, or 16 for a byte that is none.
constexpr std::array<unsigned char, 256> kDigitValues = [] {
  std::array<unsigned char, 256> values{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    if (byte >= '0' && byte <= '9') {
      values[byte] = static_cast<unsigned char>(byte - '0');
    } else if ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'f') {
      values[byte] = static_cast<unsigned char>((byte | 0x20) - 'a' + 10);
    } else {
      values[byte] = 16;
    }
  }
  return values;
}();

unsigned digitValue(char c) noexcept { return kDigitValues[static_cast<unsigned char>(c)]; }

}  // namespace

LeadingInteger readInteger(std::string_view s, IntegerBase base) noexcept {
  const char* p = s.data();
  const char* const end = p + s.size();
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  unsigned radix = 10;
  if (base == IntegerBase::kC && p != end && *p == '0') {
    radix = 8;
    // Setting bit 5 folds "X" onto "x" and moves no other byte there.
    if (end - p > 2 && (p[1] | 0x20) == 'x' && digitValue(p[2]) < 16) {
      radix = 16;
      p += 2;
    }
  }
  // The magnitude stops at 2^63, the most either sign can take: once past
  // 2^63 / radix, it can only pass 2^63, where it stays.
  constexpr std::uint64_t kMost = std::uint64_t{1} << 63;
  const std::uint64_t mostBeforeDigit = kMost / radix;
  const char* const digits = p;
  std::uint64_t magnitude = 0;
  bool saturated = false;
  for (; p != end; ++p) {
    const unsigned digit = digitValue(*p);
    if (digit >= radix) break;
    saturated = saturated || magnitude > mostBeforeDigit;
    magnitude = magnitude * radix + digit;
  }
  if (p == digits) return {};
  if (saturated || magnitude > kMost) magnitude = kMost;
  const auto length = static_cast<std::size_t>(p - s.data());
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  if (negative) {
    return {magnitude == kMost ? -kMax - 1 : -static_cast<std::int64_t>(magnitude), length};
  }
  return {magnitude >= kMost ? kMax : static_cast<std::int64_t>(magnitude), length};
}

std::int64_t parseInt64(std::string_view s) noexcept {
  const LeadingInteger read = readInteger(s, IntegerBase::kDecimal);
  return read.length == s.size() ? read.value : 0;
}

}  // namespace banner::text
