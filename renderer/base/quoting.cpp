// Quoting texts for messages: double quotes, backslash escapes for whatever does not print.
#include "banner/quoting.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "unicode_ranges.h"
#include "utf8.h"

namespace banner::text {

namespace {

// Turns a text into a double-quoted form for messages, taking one decoded character at a time. The
// cases in quote are tried in order: undecodable bytes, characters with a short escape, printable
// characters copied as they came, then numeric escapes whose width depends on the code. appendHex
// writes those numbers from the highest digit down, so 0x1B with 2 digits starts at shift 4 and
// gives 1b.
void appendHex(std::string& out, std::uint32_t value, int digits) {
  constexpr std::string_view hex = "0123456789abcdef";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
    out.push_back(hex[(value >> shift) & 0xF]);
}

}  // namespace

bool isPrintable(char32_t rune) noexcept { return inRanges(kPrintableRanges, rune); }

std::string quote(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out.push_back('"');
  while (!s.empty()) {
    const DecodedRune decoded = decodeRune(s);
    const std::string_view bytes = s.substr(0, decoded.length);
    s.remove_prefix(decoded.length);
    // A real U+FFFD in the text is three bytes long, so a length of 1 tells a bad byte from it.
    const bool undecodable = decoded.rune == kReplacementChar && decoded.length == 1;
    if (undecodable) {
      out.append("\\x");
      appendHex(out, static_cast<unsigned char>(bytes[0]), 2);
      continue;
    }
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
    if (isPrintable(decoded.rune)) {
      out.append(bytes);
    } else if (decoded.rune < 0x80) {
      out.append("\\x");
      appendHex(out, decoded.rune, 2);
    } else if (decoded.rune < 0x10000) {
      // Codes from 0x80 up never use \x, so \x80 and above always stands for a raw byte.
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
