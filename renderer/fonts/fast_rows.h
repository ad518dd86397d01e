// The fast way through plain font text: the text copied 32 bytes at a time, and rows measured
// from masks of 64 bytes, with AVX2 where the processor has it.
#pragma once

#include <cstddef>
#include <string_view>

#include "glyph_reader.h"

namespace banner::detail {

// Whether this processor takes the fast way (AVX2, BMI1, BMI2 and POPCNT on x86-64).
bool hasFastRows() noexcept;

// What copyPlainTextFast found on the way.
struct PlainCopy {
  bool plain = false;  // plain ASCII without a NUL byte
  std::size_t lineFeeds = 0;
};

// Copies `text` into `bytes` (room for `text.size()`), and counts its line feeds
// as it goes, which bound its lines. Only where hasFastRows().
PlainCopy copyPlainTextFast(std::string_view text, char8_t* bytes) noexcept;

// Reads the glyph lines of `text` from `at`, where the font's cells begin, to
// the end of the glyphs, as the line-by-line reading does: plain ASCII text
// without a carriage return, so that every line ends at a line feed. A row that
// ends in an endmark is measured from bit masks of the 64 bytes from the line
// feed before it (a few bit operations, and the masks serve the rows after it
// that end in the same 64 bytes); any other line, as that reading measures it. `lineNumber`: the
// lines before `at`. Returns the number of a line longer than kMaxFigFontLineBytes, where reading
// stopped, or 0. Only where hasFastRows().
std::size_t readPlainRowsFast(GlyphReader& glyphs, std::string_view text, std::size_t at,
                              std::size_t lineNumber);

}  // namespace banner::detail
