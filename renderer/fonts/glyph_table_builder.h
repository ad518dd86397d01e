// How the font reader fills a glyph table: row spans into the kept text, written through plain
// pointers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "banner/font.h"

namespace banner::detail {

// One row: a span of the table's text. Offsets fit 32 bits because the reader
// refuses text of kMaxFontBytes or more.
struct RowSpan {
  std::uint32_t offset;  // into the text, or kSpaceRow for the built-in space's "  "
  std::uint32_t length;
};
inline constexpr std::uint32_t kSpaceRow = 0xFFFFFFFF;

// Fills room made by GlyphTableBuilder::beginWriting: rows always go to the
// newest glyph. It writes through plain pointers, with no capacity checks on the way.
class GlyphWriter {
 public:
  void openGlyph() noexcept { *glyph_++ = static_cast<std::uint32_t>(row_ - rows_); }
  // A row of `length` bytes at `offset` in the table's text.
  void appendRow(std::size_t offset, std::size_t length) noexcept {
    *row_++ = {static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(length)};
  }
  void appendSpaceRows(std::size_t count) noexcept {
    for (std::size_t i = 0; i < count; ++i) *row_++ = {kSpaceRow, 2};
  }

 private:
  friend struct GlyphTableBuilder;
  RowSpan* rows_ = nullptr;
  RowSpan* row_ = nullptr;
  std::uint32_t* glyphs_ = nullptr;
  std::uint32_t* glyph_ = nullptr;
};

struct GlyphTableBuilder {
  // The table takes the text its rows are cut from.
  static void adoptText(GlyphTable& table, std::string text) { table.text_ = std::move(text); }
  // Room for at most `maxRows` rows and `maxGlyphs` glyphs, left uninitialised
  // for the writer; endWriting keeps what the writer filled.
  static GlyphWriter beginWriting(GlyphTable& table, std::size_t maxRows, std::size_t maxGlyphs);
  static void endWriting(GlyphTable& table, const GlyphWriter& writer) noexcept;
};

}  // namespace banner::detail
