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
// All row bytes live in one buffer, so a font costs a handful of allocations
// however many glyphs it has.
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

  // Building: rows always go to the newest glyph.
  void reserve(std::size_t bytes, std::size_t rows);
  void openGlyph() { glyphFirstRow_.push_back(rows_.size()); }
  void appendRow(std::string_view text);
  // Appends `count` copies of `text` as rows of the newest glyph, sharing one copy of the bytes.
  void appendRepeatedRow(std::string_view text, std::size_t count);

  friend bool operator==(const GlyphTable& a, const GlyphTable& b);

 private:
  struct RowSpan {
    std::size_t offset;
    std::size_t length;
  };
  std::string_view rowText(std::size_t row) const noexcept {
    return std::string_view(bytes_).substr(rows_[row].offset, rows_[row].length);
  }

  std::string bytes_;
  std::vector<RowSpan> rows_;
  std::vector<std::size_t> glyphFirstRow_;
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

// Reads FIGfont text. Malformed data is not an error (missing header: zero
// attributes); only a height above kMaxFontHeight is refused.
Result<font> parseFont(std::string_view name, std::string_view fontBytes);

// Loads the named font from the built-in store ("" is "standard").
Result<font> loadFont(std::string_view name);

// As loadFont, but a failure ends the process abnormally ("panic: ..." and status 2).
font newFont(std::string_view name);

}  // namespace banner
