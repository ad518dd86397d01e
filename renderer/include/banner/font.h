// The parsed font: its glyph table and the loaders that build it from the store or from bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "banner/result.h"

namespace banner {

// The glyphs of one font in file order, each a list of rows (byte strings).
// The table keeps the font's text and its rows are spans of it, so a font
// costs a handful of allocations however many glyphs it has.
class GlyphTable {
 public:
  // Read-only view of one glyph's rows.
  class Glyph {
   public:
    std::size_t size() const noexcept { return count_; }
    bool empty() const noexcept { return count_ == 0; }
    std::string_view operator[](std::size_t row) const noexcept {
      return table_->rowText(first_ + row);
    }

   private:
    friend class GlyphTable;
    Glyph(const GlyphTable* table, std::size_t first, std::size_t count)
        : table_(table), first_(first), count_(count) {}
    const GlyphTable* table_;
    std::size_t first_;
    std::size_t count_;
  };

  // Number of glyphs.
  std::size_t size() const noexcept { return glyphFirstRow_.size(); }
  bool empty() const noexcept { return glyphFirstRow_.empty(); }
  Glyph operator[](std::size_t glyph) const noexcept {
    const std::size_t first = glyphFirstRow_[glyph];
    const std::size_t end =
        glyph + 1 < glyphFirstRow_.size() ? glyphFirstRow_[glyph + 1] : rows_.size();
    return Glyph(this, first, end - first);
  }

  // Building. The table takes the text its rows are cut from; rows always go
  // to the newest glyph.
  void adoptText(std::string text, std::size_t rowsHint);
  std::string_view text() const noexcept { return text_; }
  void openGlyph() { glyphFirstRow_.push_back(static_cast<std::uint32_t>(rows_.size())); }
  // Appends `part`, a piece of text(), as a row of the newest glyph.
  void appendRow(std::string_view part) {
    rows_.push_back({static_cast<std::uint32_t>(part.data() - text_.data()),
                     static_cast<std::uint32_t>(part.size())});
  }
  // Appends `count` rows of two spaces, the built-in space glyph's rows.
  void appendSpaceRows(std::size_t count);

  friend bool operator==(const GlyphTable& a, const GlyphTable& b);

 private:
  // Offsets fit 32 bits: the reader refuses text of kMaxFontBytes or more.
  struct RowSpan {
    std::uint32_t offset;  // into text_, or kSpaceRow
    std::uint32_t length;
  };
  static constexpr std::uint32_t kSpaceRow = 0xFFFFFFFF;

  std::string_view rowText(std::size_t row) const noexcept {
    const RowSpan span = rows_[row];
    if (span.offset == kSpaceRow) return "  ";
    return std::string_view(text_.data() + span.offset, span.length);
  }

  std::string text_;
  std::vector<RowSpan> rows_;
  std::vector<std::uint32_t> glyphFirstRow_;
};

// One parsed FIGfont. Entry 0 of `letters` is the built-in two-column space;
// entries 1 to 94 are "!" to "~" in a well-formed file.
struct font {
  std::string name;
  std::int64_t height = 0;
  std::int64_t baseline = 0;
  unsigned char hardblank = 0;
  bool reverse = false;
  GlyphTable letters;

  friend bool operator==(const font&, const font&) = default;
};

// The tallest font the reader accepts. Layout makes `height` rows, so a
// header claiming millions of rows is refused instead of exhausting memory.
inline constexpr std::int64_t kMaxFontHeight = 1024;
// The largest font text the reader accepts, so that every offset in it fits 32 bits.
inline constexpr std::size_t kMaxFontBytes = 0xFFFF0000;

// Reads FIGfont text. Malformed data is not an error (missing header: zero
// attributes); only a height above kMaxFontHeight or text of kMaxFontBytes or
// more is refused.
Result<font> parseFont(std::string_view name, std::string fontBytes);

// Loads the named font from the built-in store ("" is "standard").
Result<font> loadFont(std::string_view name);

// As loadFont, but a failure ends the process abnormally ("panic: ..." and status 2).
font newFont(std::string_view name);

}  // namespace banner
