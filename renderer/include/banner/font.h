// The parsed font: its glyph table and the loaders that build it from the store or from bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "banner/export.h"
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

  // Offsets fit 32 bits: the reader refuses text of kMaxFontBytes or more.
  struct RowSpan {
    std::uint32_t offset;  // into the text, or kSpaceRow for the built-in space's "  "
    std::uint32_t length;
  };
  static constexpr std::uint32_t kSpaceRow = 0xFFFFFFFF;

  // Fills room made by beginWriting: rows always go to the newest glyph. It
  // writes through plain pointers, with no capacity checks on the way.
  class Writer {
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
    friend class GlyphTable;
    RowSpan* rows_;
    RowSpan* row_;
    std::uint32_t* glyphs_;
    std::uint32_t* glyph_;
  };

  // Building. The table takes the text its rows are cut from, and room for
  // at most `maxRows` rows and `maxGlyphs` glyphs, which endWriting trims to
  // what the writer filled.
  void adoptText(std::string text) { text_ = std::move(text); }
  std::string_view text() const noexcept { return text_; }
  BANNER_EXPORT Writer beginWriting(std::size_t maxRows, std::size_t maxGlyphs);
  BANNER_EXPORT void endWriting(const Writer& writer);

  friend BANNER_EXPORT bool operator==(const GlyphTable& a, const GlyphTable& b);

 private:
  // Storage that a resize leaves uninitialised, for the writer to fill.
  template <typename T>
  struct UninitialisedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
      using other = UninitialisedAllocator<U>;
    };
    template <typename U>
    void construct(U* place) noexcept {
      ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Args>
    void construct(U* place, Args&&... args) {
      ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
  };

  std::string_view rowText(std::size_t row) const noexcept {
    const RowSpan span = rows_[row];
    if (span.offset == kSpaceRow) return "  ";
    return std::string_view(text_.data() + span.offset, span.length);
  }

  std::string text_;
  std::vector<RowSpan, UninitialisedAllocator<RowSpan>> rows_;
  std::vector<std::uint32_t, UninitialisedAllocator<std::uint32_t>> glyphFirstRow_;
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
BANNER_EXPORT Result<font> parseFont(std::string_view name, std::string fontBytes);

// Loads the named font from the built-in store ("" is "standard").
BANNER_EXPORT Result<font> loadFont(std::string_view name);

// As loadFont, but a failure ends the process abnormally ("panic: ..." and status 2).
BANNER_EXPORT font newFont(std::string_view name);

}  // namespace banner
