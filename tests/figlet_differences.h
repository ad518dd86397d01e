// What the layout engine and FIGlet 2.2.5 are known to do differently, for the tests that compare
// them: the cases where FIGlet is plainly wrong, and the input as FIGlet reads it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "banner/figfont.h"
#include "banner/render.h"
#include "utf8.h"

namespace banner {

// Differences known and explained: FIGlet 2.2.5 is plainly wrong there.
//
// FIGlet 2.2.5 reads font rows as UTF-8. A row with a byte that is not UTF-8
// (fonts drawn in Latin-1, or pyramid, whose hardblank is the byte 0x81) comes out
// empty, cut or filled with whatever its buffer held before; the engine keeps such
// bytes and writes them back as they are.
inline bool glyphDrawsBytesThatAreNotUTF8(const FigFont& font, const Glyph& glyph) {
  for (int r = 0; r < font.header.height; ++r) {
    for (const char32_t cell : font.row(glyph, static_cast<std::size_t>(r))) {
      if (cell >= kRawByteBase + 0x80 && cell <= kRawByteBase + 0xFF) return true;
    }
  }
  return false;
}

inline bool drawsBytesThatAreNotUTF8(const FigFont& font, std::u32string_view chars) {
  for (const char32_t c : chars) {
    const Glyph* glyph = font.find(c) ? font.find(c) : font.missingGlyph();
    if (glyph != nullptr && glyphDrawsBytesThatAreNotUTF8(font, *glyph)) return true;
  }
  return false;
}

// Right to left, FIGlet 2.2.5 reads past the end of the line it builds when a line
// starts with a glyph whose every row ends in a blank (so that it moves into the
// empty line): its output then holds whatever the buffer held before, different
// from run to run, and at times it corrupts its heap. The engine reads those
// columns as blanks. A line can start at the text's start, after a blank or a line
// feed, and anywhere when the width is so narrow that words are split, or in a word
// wider than the line, which is split too.
inline bool readsPastTheLineRightToLeft(const FigFont& font, std::u32string_view chars,
                                        const RenderOptions& options) {
  const bool rightToLeft =
      options.direction == Direction::kRightToLeft ||
      (options.direction == Direction::kFont && font.header.printDirection.value_or(0) != 0);
  if (!rightToLeft || options.horizontal == HorizontalLayout::kFullWidth) return false;
  const auto glyphOf = [&font](char32_t c) {
    return font.find(c) ? font.find(c) : font.missingGlyph();
  };
  // Whether each character is in a word too wide for the line.
  std::vector<bool> inWideWord(chars.size(), false);
  for (std::size_t start = 0; start < chars.size();) {
    std::size_t end = start;
    std::size_t width = 0;
    for (; end < chars.size() && chars[end] != U' ' && chars[end] != U'\n'; ++end) {
      if (const Glyph* glyph = glyphOf(chars[end])) width += glyph->width;
    }
    for (std::size_t i = start; i < end; ++i) inWideWord[i] = width > options.width;
    start = end + 1;
  }
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const bool mayStartALine = i == 0 || chars[i - 1] == U' ' || chars[i - 1] == U'\n' ||
                               options.width < 40 || inWideWord[i];
    const Glyph* glyph = glyphOf(chars[i]);
    if (!mayStartALine || !glyph || glyph->width == 0) continue;
    bool everyRowEndsBlank = true;
    for (int r = 0; r < font.header.height; ++r) {
      const std::u32string_view row = font.row(*glyph, static_cast<std::size_t>(r));
      if (!row.empty() && row.back() != U' ') everyRowEndsBlank = false;
    }
    if (everyRowEndsBlank) return true;
  }
  return false;
}

// The characters of `bytes`: UTF-8, or one Latin-1 character a byte (FIGlet's default).
inline std::u32string decode(std::string_view bytes, bool utf8) {
  std::u32string chars;
  while (!bytes.empty()) {
    if (utf8) {
      const text::DecodedRune rune = text::decodeRune(bytes);
      chars.push_back(rune.rune);
      bytes.remove_prefix(rune.length);
    } else {
      chars.push_back(static_cast<unsigned char>(bytes.front()));
      bytes.remove_prefix(1);
    }
  }
  return chars;
}

// A glyph whose rows are not all of one width, against the format's rule that they are (as in
// fonts whose '#' glyph is drawn "##" with '#' as the endmark, which leaves its first row empty).
// FIGlet 2.2.5 measures such a glyph by its first row alone, the engine row by row.
inline bool rowsDifferInWidth(const FigFont& font, const Glyph& glyph) {
  for (int r = 1; r < font.header.height; ++r) {
    if (font.row(glyph, static_cast<std::size_t>(r)).size() != font.row(glyph, 0).size()) {
      return true;
    }
  }
  return false;
}

}  // namespace banner
