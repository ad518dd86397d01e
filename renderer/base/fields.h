// White space, the whitespace-separated fields of a header line, and integers in text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace banner::text {

// C's isspace in the "C" locale: blank, tab, line feed, vertical tab, form feed, carriage return.
constexpr bool isAsciiSpace(char32_t c) noexcept { return c == U' ' || (c >= U'\t' && c <= U'\r'); }

// The Unicode White_Space set.
bool isSpace(char32_t rune) noexcept;

// True when `s` is empty or made only of white space; an undecodable byte is never white space.
bool isBlank(std::string_view s) noexcept;

// Field `number` (counted from 1) of `s` split at runs of white space, or an
// empty view when there are fewer fields. Allocates nothing.
std::string_view nthField(std::string_view s, std::size_t number) noexcept;

// How an integer's digits are read: decimal, or as C's strtol reads them with base 0
// (hexadecimal after "0x" or "0X" and a hexadecimal digit, octal after a leading 0).
enum class IntegerBase { kDecimal, kC };

// The integer that starts `s`: an optional sign and digits, saturated at the int64 range
// (as strtol saturates at its type's). `length` is the bytes it takes, 0 when no digit
// follows the sign; `value` is then 0.
struct LeadingInteger {
  std::int64_t value = 0;
  std::size_t length = 0;
};
LeadingInteger readInteger(std::string_view s, IntegerBase base) noexcept;

// All of `s` as an optional sign and decimal digits, saturated as readInteger does;
// anything else is 0.
std::int64_t parseInt64(std::string_view s) noexcept;

}  // namespace banner::text
