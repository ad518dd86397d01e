// The fast way through plain font text: the text copied 32 bytes at a time, and rows measured
// from masks of 64 bytes, with AVX2 where the processor has it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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

// What copyPlainTextFast finds, without the copy. Only where hasFastRows().
PlainCopy scanPlainTextFast(std::string_view text) noexcept;

// The code of the tag line at `line` when it has the usual shape: 1 to 15 decimal digits that start
// with no 0, or "0x" or "0X" and 1 to 15 hexadecimal digits, with no blank before them; what
// tagCode reads from such a line. nullopt for any other line, which tagCode is left to read. Reads
// 18 bytes from `line`, whatever the line's length. Only where hasFastRows().
std::optional<std::int64_t> usualTagCodeFast(const char* line) noexcept;

// Reads the glyph lines of `text` from `at` to the end of the glyphs, as the line-by-line reading
// does, with row offsets from `cellsAt`, where the font's cells begin (`at`, or 0 where the font
// keeps all of its text): plain ASCII text without a carriage return, so that every line ends at a
// line feed. A row that ends in an endmark is measured from bit masks of the 64 bytes from the line
// feed before it (a few bit operations, and the masks serve the rows after it that end in the same
// 64 bytes), and a tag line of the usual shape is read by usualTagCodeFast; any other line, as that
// reading reads it. `lineNumber`: the lines before `at`. Returns the number of a line longer than
// kMaxFigFontLineBytes, where reading stopped, or 0. Only where hasFastRows().
std::size_t readPlainRowsFast(GlyphReader& glyphs, std::string_view text, std::size_t at,
                              std::size_t cellsAt, std::size_t lineNumber);

}  // namespace banner::detail
