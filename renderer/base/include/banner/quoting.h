// Quoting texts for messages: double quotes, backslash escapes for whatever does not print.
//
//   banner::text::quote("say \"hi\"\n")   // "\"say \\\"hi\\\"\\n\""
#pragma once

#include <string>
#include <string_view>

#include "banner/export.h"

namespace banner::text {

// True for the code points a quoted text shows as they are: the Unicode general
// categories L, M, N, P and S, and U+0020.
BANNER_EXPORT bool isPrintable(char32_t rune) noexcept;

// `s` in double quotes. Quotes, backslashes and the usual control characters
// get their C escapes; bytes that are not valid UTF-8 become \xHH; every other
// code point that does not print becomes \xHH below U+0080, else \uXXXX or \UXXXXXXXX.
BANNER_EXPORT std::string quote(std::string_view s);

}  // namespace banner::text
