// Fuzz target: the font reader on arbitrary bytes, checked against the reading rules' invariants.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "banner/font.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

// A glyph ends on a doubled mark, so "ab@@" ends one and "ab@#" does not; at height 1 a single
// mark is enough, as in "x@".
bool endsGlyph(std::string_view line, std::int64_t height) {
  const std::size_t marks = height == 1 && !line.empty() ? 1 : 2;
  if (line.size() < marks) return false;
  for (const char mark : {'@', '#', '$'}) {
    // Finding nothing but the mark in the tail means every character there is that same mark.
    if (line.substr(line.size() - marks).find_first_not_of(mark) == std::string_view::npos) {
      return true;
    }
  }
  return false;
}

// Counts glyph-end lines after the header, splitting the lines independently of the reader.
std::size_t glyphEndsAfterHeader(std::string_view data, std::int64_t height) {
  bool headerSeen = false;
  std::size_t ends = 0;
  while (!data.empty()) {
    std::size_t length = data.find('\n');
    const bool hasFeed = length != std::string_view::npos;
    if (!hasFeed) length = data.size();
    if (length >= 65536) break;  // the reader stops at an overlong line
    std::string_view line = data.substr(0, length);
    // Without a line feed the rest of the data is taken, which ends the loop.
    data.remove_prefix(hasFeed ? length + 1 : length);
    // Just one carriage return goes, so "@@\r" still ends a glyph but "@@\r\r" does not.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Lines up to and including the header are never counted, even when they end in a doubled
    // mark.
    if (!headerSeen) {
      headerSeen = line.starts_with("flf2");
      continue;
    }
    if (endsGlyph(line, height)) ++ends;
  }
  return ends;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const banner::Result<banner::font> parsed = banner::parseFont("fuzz", std::string(bytes));
  if (!parsed) {
    require(!parsed.error().message.empty());
    return 0;
  }
  const banner::font& f = parsed.value();
  require(f.height <= banner::kMaxFontHeight);
  require(!f.letters.empty());
  const banner::GlyphTable::Glyph space = f.letters[0];
  // Only the upper bound of the height is checked above; a negative one must count as zero rows
  // here, or the cast would wrap to a huge size.
  require(space.size() == static_cast<std::size_t>(f.height > 0 ? f.height : 0));
  for (std::size_t r = 0; r < space.size(); ++r) require(space[r] == "  ");
  for (std::size_t g = 0; g < f.letters.size(); ++g) {
    for (std::size_t r = 0; r < f.letters[g].size(); ++r) {
      require(f.letters[g][r].find('\n') == std::string_view::npos);
    }
  }
  // The extra one is the blank glyph at index 0, which no input line ends: three end lines give
  // four letters.
  require(f.letters.size() == glyphEndsAfterHeader(bytes, f.height) + 1);
  return 0;
}
