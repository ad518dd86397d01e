// White space, the whitespace-separated fields of a header line, and integers in text.
#include "fields.h"

#include <algorithm>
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

// The value of a digit in any base up to 16, or 16 for a byte that is none.
unsigned digitValue(char c) noexcept {
  const auto decimal = static_cast<unsigned>(c - '0');
  if (decimal < 10) return decimal;
  // Setting bit 5 folds "A" to "F" onto "a" to "f" and moves no other byte there.
  const auto letter = static_cast<unsigned>((c | 0x20) - 'a');
  return letter < 6 ? 10 + letter : 16;
}

}  // namespace

LeadingInteger readInteger(std::string_view s, IntegerBase base) noexcept {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  unsigned radix = 10;
  if (base == IntegerBase::kC && i < s.size() && s[i] == '0') {
    radix = 8;
    if (i + 2 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X') && digitValue(s[i + 2]) < 16) {
      radix = 16;
      i += 2;
    }
  }
  if (i >= s.size() || digitValue(s[i]) >= radix) return {};
  // The magnitude stops at 2^63, the most either sign can take; past it, it stays there.
  constexpr std::uint64_t kMost = std::uint64_t{1} << 63;
  const std::uint64_t mostBeforeDigit = kMost / radix;
  std::uint64_t magnitude = 0;
  for (; i < s.size(); ++i) {
    const unsigned digit = digitValue(s[i]);
    if (digit >= radix) break;
    magnitude = magnitude > mostBeforeDigit ? kMost : std::min(kMost, magnitude * radix + digit);
  }
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  if (negative) {
    return {magnitude == kMost ? -kMax - 1 : -static_cast<std::int64_t>(magnitude), i};
  }
  return {magnitude >= kMost ? kMax : static_cast<std::int64_t>(magnitude), i};
}

std::int64_t parseInt64(std::string_view s) noexcept {
  const LeadingInteger read = readInteger(s, IntegerBase::kDecimal);
  return read.length == s.size() ? read.value : 0;
}

}  // namespace banner::text
