// Byte-string helpers shared by the reader and the layout: UTF-8, white space, integers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace banner::text {

inline constexpr char32_t kReplacementChar = 0xFFFD;

struct DecodedRune {
  char32_t rune;
  std::size_t length;  // bytes consumed: 1 for an undecodable byte
};

// Decodes the UTF-8 sequence at the start of `s` (which must not be empty).
// Bytes that do not start a valid sequence give U+FFFD and a length of 1.
DecodedRune decodeRune(std::string_view s) noexcept;

// Appends the UTF-8 encoding of `rune` (a valid scalar value) to `out`.
void appendRune(std::string& out, char32_t rune);

// The Unicode White_Space set.
bool isSpace(char32_t rune) noexcept;

// True when `s` is empty or made only of white space; an undecodable byte is never white space.
bool isBlank(std::string_view s) noexcept;

// Splits `s` at runs of white space, as the header reader does.
std::vector<std::string_view> splitFields(std::string_view s);

// Field `number` (counted from 1) of `s` split as by splitFields, or an empty
// view when there are fewer fields. Allocates nothing.
std::string_view nthField(std::string_view s, std::size_t number) noexcept;

// An optional sign and decimal digits, saturating at the int64 range; anything else is 0.
std::int64_t parseInt64(std::string_view s) noexcept;

// `s` reversed code point by code point; undecodable bytes become U+FFFD.
std::string reverseRunes(std::string_view s);

}  // namespace banner::text

namespace banner::text {

// Lexical clean-up of a relative slash-separated path: runs of slashes fold,
// "." elements go, ".." removes the element before it (or stays at the front),
// and no slash is left at either end. Backslashes are ordinary bytes.
std::string cleanRelativePath(std::string_view path);

// `s` in double quotes, with backslash escapes for quotes, backslashes,
// control characters, bytes that are not valid UTF-8 and code points that
// do not print (separators, format characters, private use).
std::string quote(std::string_view s);

}  // namespace banner::text
