// A FIGfont read the way the FIGfont 2 standard reads it, for the layout engine (banner/render.h).
//
// Example:
//
//   banner::Result<banner::FigFont> font = banner::builtinFigFont("slant");  //
//   banner/font_library.h if (!font) return fail(font.error().message); const banner::Glyph* h =
//   font->find(U'H');          // nullptr when the font lacks it banner::LayoutModes modes =
//   banner::defaultLayout(font->header);
//
// Unlike the reader behind NewFigure (banner/font.h), this one keeps every row of a
// glyph, the font's own space, the code-tagged glyphs and glyph 0, and removes a
// row's endmark as the standard says: the row's last character and every identical
// character right before it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "banner/export.h"
#include "banner/limits.h"
#include "banner/result.h"

namespace banner {

// Which dialect the header names: FIGfont ("flf2a") or TOIlet ("tlf2a"). Both are read
// as UTF-8 (see kRawByteBase).
enum class FontFormat { kFlf2, kTlf2 };

// The header line's values. Optional fields are absent when the header stops before them.
struct FontHeader {
  std::string signature;  // the first field, e.g. "flf2a$"
  FontFormat format = FontFormat::kFlf2;
  char32_t hardblank = U'$';
  int height = 0;
  int baseline = 0;
  int maxLength = 0;
  int oldLayout = 0;
  int commentLines = 0;
  std::optional<int> printDirection;  // 0 left to right, 1 right to left
  std::optional<int> fullLayout;
  std::optional<int> codetagCount;
};

// Font text is read as UTF-8, in flf2 fonts as in tlf2 ones (FIGlet 2.2.5 does so:
// a font drawn with UTF-8 box characters counts each as one column). A byte that
// is not part of a UTF-8 sequence is kept as the character kRawByteBase + byte,
// and output writes it back as that byte.
inline constexpr char32_t kRawByteBase = 0xDC00;

// One glyph: its font's height() rows of characters (hardblanks kept) in the font's
// storage; FigFont::row gives them. Its width is its first row's length, as FIGlet 2.2.5 measures
// it.
struct Glyph {
  std::int64_t code = 0;  // the character it draws; tags may be negative
  std::uint32_t firstRow = 0;
  std::uint32_t width = 0;
};

namespace detail {
struct FigFontAccess;  // the reader's hands on a FigFont's storage

// An allocator whose resize() leaves new elements default-initialized: the reader
// makes room for a row per line and writes the rows in place, and zero-filling
// that room first would cost as much as writing it.
template <typename T>
struct DefaultInitAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = DefaultInitAllocator<U>;
  };
  DefaultInitAllocator() = default;
  template <typename U>
  DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// A font's ASCII cells widened to characters, made on the first call of get() from whichever
// thread asks, and kept until the font goes. Layout reads an ASCII font as bytes, so a program
// that never asks for its characters never pays for a buffer four times the font's text.
class WidenedCells {
 public:
  WidenedCells() = default;
  // A copy widens again when asked; a move takes what was made.
  WidenedCells(const WidenedCells&) noexcept {}
  WidenedCells(WidenedCells&& other) noexcept : cells_(other.cells_.exchange(nullptr)) {}
  WidenedCells& operator=(const WidenedCells& other) noexcept {
    if (this != &other) delete[] cells_.exchange(nullptr);
    return *this;
  }
  WidenedCells& operator=(WidenedCells&& other) noexcept {
    if (this != &other) delete[] cells_.exchange(other.cells_.exchange(nullptr));
    return *this;
  }
  ~WidenedCells() { delete[] cells_.load(); }

  // The characters of `bytes`; throws std::bad_alloc when there is no room for them.
  BANNER_EXPORT const char32_t* get(std::u8string_view bytes) const;

 private:
  mutable std::atomic<char32_t*> cells_{nullptr};
};
}  // namespace detail

// A font read for the layout engine. A later glyph for the same code replaces an
// earlier one, as in FIGlet 2.2.5. Rows are kept in one buffer, so a font costs a
// few allocations however many glyphs it has (the default built-in font none: its
// tables were read when the library was built, and the font shows them where they lie).
// Its glyphs and their rows are read through the functions below; only its reader
// writes them. A copy is a font of its own, valid when the original is gone.
class FigFont {
 public:
  std::string name;  // for messages
  // The header line's values, which layout asks what to do (the hardblank, the
  // layouts, the direction); the glyphs keep the height they were read with.
  FontHeader header;
  std::vector<std::string> comments;

  // Where a row's characters are, and how many blanks it has at each end (all of
  // its length when it is blank): layout measures glyphs by these on every join.
  struct RowSpan {
    std::uint32_t offset;
    std::uint32_t length;
    std::uint32_t leadingBlanks;
    std::uint32_t trailingBlanks;
  };
  // The NUL bytes that follow asciiCells(), so that a short row can be copied in one move.
  static constexpr std::size_t kAsciiCellsPadding = 16;

  // The rows of every glyph: the header's height when the font was read; 0 for a
  // font not read.
  std::size_t height() const noexcept { return storage_.height; }
  // One glyph per code, ordered by code.
  std::span<const Glyph> glyphs() const noexcept { return storage_.glyphs; }
  // Every row's characters, one after another. For a font with hasAsciiCells(),
  // they are made from those bytes on the first call (std::bad_alloc when there is
  // no room), and kept with the font.
  std::u32string_view cells() const {
    if (!hasAsciiCells()) return storage_.cells;
    const std::u8string_view bytes = asciiCells();
    return std::u32string_view(widened_.get(bytes), bytes.size());
  }
  // Whether asciiCells() holds the cells: every one of them is ASCII, as in nearly
  // every font (layout then moves a byte per character).
  bool hasAsciiCells() const noexcept { return !storage_.asciiCells.empty(); }
  // Whether every cell takes one terminal column (banner::displayWidth): true of
  // every ASCII font; false when a cell is wide (CJK, emoji) or of no width (a
  // combining mark), and layout must then count columns rather than cells.
  bool hasSingleColumnCells() const noexcept { return storage_.singleColumnCells; }
  // The cells as bytes when hasAsciiCells(), followed by kAsciiCellsPadding NUL
  // bytes past the view's end; empty otherwise.
  std::u8string_view asciiCells() const noexcept {
    if (!hasAsciiCells()) return {};
    return std::u8string_view(storage_.asciiCells.data(),
                              storage_.asciiCells.size() - kAsciiCellsPadding);
  }
  // The spans of `glyph`'s height() rows.
  std::span<const RowSpan> rowSpans(const Glyph& glyph) const noexcept {
    return std::span<const RowSpan>(storage_.rowSpans.data() + glyph.firstRow, storage_.height);
  }

  // The glyph drawn for `c`, or nullptr when the font has none (see missingGlyph()).
  // A `c` of 0x80000000 or more is the negative code of that 32-bit two's complement,
  // as decodeInput gives the negative codes that control files translate to.
  BANNER_EXPORT const Glyph* find(char32_t c) const noexcept;
  // Glyph 0, which stands in for a character the font lacks; nullptr when absent.
  const Glyph* missingGlyph() const noexcept { return find(0); }
  // Row `r` (0 to height() - 1) of `glyph` (as cells() makes them).
  std::u32string_view row(const Glyph& glyph, std::size_t r) const {
    const RowSpan span = storage_.rowSpans[glyph.firstRow + r];
    return cells().substr(span.offset, span.length);
  }
  // The codes the font has glyphs for, in increasing order (negative tags included).
  BANNER_EXPORT std::vector<std::int64_t> codes() const;

 private:
  friend struct detail::FigFontAccess;
  // The tables of a font read at run time, which the font owns: Storage's views show them whole.
  struct OwnedTables {
    std::vector<Glyph> glyphs;
    std::u32string cells;
    std::u8string asciiCells;
    std::vector<RowSpan, detail::DefaultInitAllocator<RowSpan>> rowSpans;
    std::vector<std::int32_t> latin1Index;
  };
  // What the reader writes, and what it promises: `height` row spans per glyph
  // from Glyph::firstRow, each within the cells; `asciiCells` the cells as bytes and
  // kAsciiCellsPadding NUL bytes when all are ASCII (`cells` then empty), or empty
  // (`cells` then holds them); `singleColumnCells` whether every cell
  // takes one column; `latin1Index` the glyph index per code
  // below 256 (-1 for none), or empty when nothing was read.
  //
  // The tables are views: of `owned`'s tables, for a font read at run time; or, with no `owned`,
  // of constant data that outlives every font (a font read when the library was built, which a
  // start then neither reads nor copies). `owned` is behind a pointer, so that a move leaves the
  // views valid; a copy owns a copy of what the original owns, and shares what it borrows.
  struct Storage {
    std::size_t height = 0;
    std::span<const Glyph> glyphs;
    std::u32string_view cells;
    std::u8string_view asciiCells;  // with its padding
    std::span<const RowSpan> rowSpans;
    std::span<const std::int32_t> latin1Index;
    bool singleColumnCells = true;
    std::unique_ptr<OwnedTables> owned;

    Storage() = default;
    BANNER_EXPORT Storage(const Storage& other);
    // The moved-from storage is left empty, as a font not read.
    Storage(Storage&& other) noexcept { take(other); }
    Storage& operator=(const Storage& other) {
      if (this != &other) *this = Storage(other);
      return *this;
    }
    Storage& operator=(Storage&& other) noexcept {
      if (this != &other) take(other);
      return *this;
    }
    ~Storage() = default;

    // Points the views at `owned`'s tables.
    BANNER_EXPORT void viewOwned() noexcept;

   private:
    void take(Storage& other) noexcept {
      height = std::exchange(other.height, 0);
      glyphs = std::exchange(other.glyphs, {});
      cells = std::exchange(other.cells, {});
      asciiCells = std::exchange(other.asciiCells, {});
      rowSpans = std::exchange(other.rowSpans, {});
      latin1Index = std::exchange(other.latin1Index, {});
      singleColumnCells = std::exchange(other.singleColumnCells, true);
      owned = std::move(other.owned);
    }
  };
  // Before storage_, so that an assignment drops the characters made from the old bytes before
  // it copies new ones: one that throws halfway leaves no characters of another font's bytes.
  detail::WidenedCells widened_;  // cells() of a font kept as bytes
  Storage storage_;
};

// The most text readFigFont takes whatever ReadLimits says: rows are spans of it
// with 32-bit offsets.
inline constexpr std::size_t kMaxFigFontTextBytes = 0xFFFF0000;

// The longest line a font may have, in bytes. The widest glyph row of the built-in
// fonts is under 200 bytes; the bound keeps a hostile file's rows from growing the
// per-row buffers of layout without limit.
inline constexpr std::size_t kMaxFigFontLineBytes = 65536;

// Reads `flf2a` or `tlf2a` font text (already decompressed). `name` is used in
// messages. Refused: text over limits.maxTextBytes (kTooLarge), a first line that
// is not a header with at least five numbers, a height below 1 or above
// kMaxFigFontHeight, a line longer than kMaxFigFontLineBytes (kBadFont, with the
// line number). A font that ends early or lacks glyphs loads with what it has.
BANNER_EXPORT Result<FigFont> readFigFont(std::string_view name, std::string_view text,
                                          const ReadLimits& limits = {});

// How glyphs are put together along one axis.
enum class AxisMode {
  kFullSize,  // every glyph's whole cell
  kFitting,   // moved together until they touch
  kSmushing,  // one step further, merging the touching characters by rules
};

// A layout along one axis. `rules` are the controlled smushing rules in the font's
// numbering (horizontal 1, 2, 4, 8, 16, 32; vertical 1, 2, 4, 8, 16 for the header's
// 256 to 4096); no rules with kSmushing means universal smushing.
struct AxisLayout {
  AxisMode mode = AxisMode::kFullSize;
  unsigned rules = 0;

  friend bool operator==(const AxisLayout&, const AxisLayout&) = default;
};

struct LayoutModes {
  AxisLayout horizontal;
  AxisLayout vertical;

  friend bool operator==(const LayoutModes&, const LayoutModes&) = default;
};

// Whose reading of the header and the rules applies where FIGlet 2.2.5's program
// and the standard's text part ways.
enum class Interpretation {
  // FIGlet 2.2.5: without a full layout field an old layout above 0 keeps only
  // rules 1 to 5 (so 32 alone means universal smushing); glyphs narrower than
  // two columns never smush; no vertical layout unless asked for.
  kFiglet225,
  // The standard's text: an old layout keeps all six rules, narrow glyphs smush,
  // and the full layout field's vertical modes are the font's vertical default.
  kStandardText,
};

// The layout modes the header asks for. The full layout field, when present, alone
// counts; otherwise the old layout field (-1 full width, 0 fitting, rules otherwise).
// Under kFiglet225 the vertical default is always full height.
BANNER_EXPORT LayoutModes defaultLayout(const FontHeader& header,
                                        Interpretation interpretation = Interpretation::kFiglet225);

}  // namespace banner
