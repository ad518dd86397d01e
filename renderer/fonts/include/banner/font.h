// The parsed font: its glyph table and the loaders that build it from the store or from bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "banner/export.h"
#include "banner/limits.h"
#include "banner/result.h"

namespace banner {

namespace detail {
struct RowSpan;
struct GlyphTableBuilder;
}  // namespace detail

// The glyphs of one font in file order, each a list of rows (byte strings).
// The table keeps the font's text and its rows are spans of it, so a font
// costs a handful of allocations however many glyphs it has. Read-only: only
// the font reader fills it.
class BANNER_EXPORT GlyphTable {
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

  GlyphTable() noexcept;
  GlyphTable(const GlyphTable& other);
  GlyphTable(GlyphTable&& other) noexcept;
  GlyphTable& operator=(const GlyphTable& other);
  GlyphTable& operator=(GlyphTable&& other) noexcept;
  ~GlyphTable();

  // Number of glyphs.
  std::size_t size() const noexcept { return glyphCount_; }
  bool empty() const noexcept { return glyphCount_ == 0; }
  Glyph operator[](std::size_t glyph) const noexcept {
    const std::size_t first = glyphFirstRow_[glyph];
    const std::size_t end = glyph + 1 < glyphCount_ ? glyphFirstRow_[glyph + 1] : rowCount_;
    return Glyph(this, first, end - first);
  }
  // The font text the rows are cut from.
  std::string_view text() const noexcept { return text_; }

  friend BANNER_EXPORT bool operator==(const GlyphTable& a, const GlyphTable& b);

 private:
  friend struct detail::GlyphTableBuilder;

  std::string_view rowText(std::size_t row) const noexcept;

  std::string text_;
  std::unique_ptr<detail::RowSpan[]> rows_;
  std::size_t rowCount_ = 0;
  std::unique_ptr<std::uint32_t[]> glyphFirstRow_;
  std::size_t glyphCount_ = 0;
};

// Which glyph-table entry draws a character: runs of consecutive code points
// mapped to consecutive entries, filled by the reader.
class CharacterMap {
 public:
  struct Run {
    char32_t firstCode;
    std::size_t firstGlyph;
    std::size_t count;

    friend bool operator==(const Run&, const Run&) = default;
  };

  // The entry for `code`, or kNoGlyph when the font has none.
  static constexpr std::size_t kNoGlyph = static_cast<std::size_t>(-1);
  std::size_t glyphFor(char32_t code) const noexcept {
    for (const Run& run : runs_) {
      if (code >= run.firstCode && code - run.firstCode < run.count) {
        return run.firstGlyph + (code - run.firstCode);
      }
    }
    return kNoGlyph;
  }
  const std::vector<Run>& runs() const noexcept { return runs_; }
  void addRun(Run run) { runs_.push_back(run); }

  friend bool operator==(const CharacterMap&, const CharacterMap&) = default;

 private:
  std::vector<Run> runs_;
};

// One parsed FIGfont. Entry 0 of `letters` is the built-in two-column space;
// entries 1 to 94 are "!" to "~" in a well-formed file, and `characters` maps
// " " to "~" onto the entries 0 to 94 that the table has.
struct font {
  std::string name;
  std::int64_t height = 0;
  std::int64_t baseline = 0;
  unsigned char hardblank = 0;
  bool reverse = false;
  GlyphTable letters;
  CharacterMap characters;

  friend bool operator==(const font&, const font&) = default;
};

// The tallest font the reader accepts. Layout makes `height` rows, so a
// header claiming millions of rows is refused instead of exhausting memory.
inline constexpr std::int64_t kMaxFontHeight = kMaxFigFontHeight;
// The largest font text the reader accepts, so that every offset in it fits 32 bits.
inline constexpr std::size_t kMaxFontBytes = 0xFFFF0000;

// Reads FIGfont text. Malformed data is not an error (missing header: zero
// attributes); only a height above kMaxFontHeight or text of kMaxFontBytes or
// more is refused.
BANNER_EXPORT Result<font> parseFont(std::string_view name, std::string fontBytes);

}  // namespace banner
