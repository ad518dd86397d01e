// White space and the whitespace-separated fields of a header line, and its integers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace banner::text {

// The Unicode White_Space set.
bool isSpace(char32_t rune) noexcept;

// True when `s` is empty or made only of white space; an undecodable byte is never white space.
bool isBlank(std::string_view s) noexcept;

// Field `number` (counted from 1) of `s` split at runs of white space, or an
// empty view when there are fewer fields. Allocates nothing.
std::string_view nthField(std::string_view s, std::size_t number) noexcept;

// An optional sign and decimal digits, saturating at the int64 range; anything else is 0.
std::int64_t parseInt64(std::string_view s) noexcept;

}  // namespace banner::text
