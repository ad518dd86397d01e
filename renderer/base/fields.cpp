// White space and the whitespace-separated fields of a header line, and its integers.
#include "fields.h"

#include <limits>

#include "utf8.h"

namespace banner::text {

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
    if (c < '0' || c > '9') return 0;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (saturated || magnitude > (limit - digit) / 10) {
      saturated = true;
      continue;
    }
    magnitude = magnitude * 10 + digit;
  }
  if (saturated) magnitude = limit;
  if (!negative) return static_cast<std::int64_t>(magnitude);
  return magnitude == limitPositive + 1 ? std::numeric_limits<std::int64_t>::min()
                                        : -static_cast<std::int64_t>(magnitude);
}

}  // namespace banner::text
