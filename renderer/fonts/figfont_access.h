// The hands of a FigFont's reader on its storage, which the font's own interface only reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "banner/figfont.h"

namespace banner::detail {

// The reader's tables of a font read before (when the library was built), in constant data that
// outlives every font: what a font made from them shows, as FigFont::Storage promises. The cells
// are ASCII bytes, and `asciiCells` ends with their FigFont::kAsciiCellsPadding NUL bytes.
struct BorrowedTables {
  std::size_t height = 0;
  std::span<const Glyph> glyphs;
  std::span<const FigFont::RowSpan> rowSpans;
  std::span<const std::int32_t> latin1Index;
  std::u8string_view asciiCells;
  bool singleColumnCells = true;
};

// For the reader, which fills the storage and keeps what it promises (see
// FigFont::Storage); for the font library, whose default font borrows tables made when it was
// built; and for the tests and fuzz targets that check those promises, or take a font apart to
// show what the engine does without them.
struct FigFontAccess {
  using Storage = FigFont::Storage;
  using Tables = FigFont::OwnedTables;
  static Storage& storage(FigFont& font) noexcept { return font.storage_; }
  static const Storage& storage(const FigFont& font) noexcept { return font.storage_; }

  // Empty tables that `font` owns, for the reader to fill; Storage::viewOwned then shows them.
  static Tables& freshTables(FigFont& font) {
    font.storage_.owned = std::make_unique<Tables>();
    return *font.storage_.owned;
  }

  // `font` showing `tables` where they lie, owning none.
  static void borrow(FigFont& font, const BorrowedTables& tables) noexcept {
    Storage& storage = font.storage_;
    storage.owned.reset();
    font.widened_ = WidenedCells();
    storage.height = tables.height;
    storage.glyphs = tables.glyphs;
    storage.cells = {};
    storage.asciiCells = tables.asciiCells;
    storage.rowSpans = tables.rowSpans;
    storage.latin1Index = tables.latin1Index;
    storage.singleColumnCells = tables.singleColumnCells;
  }

  // Calls `edit` with `font`'s tables, made its own first when it borrows them, and shows them
  // after: for a test that takes a font apart.
  template <typename Edit>
  static void editTables(FigFont& font, Edit edit) {
    Storage& storage = font.storage_;
    if (!storage.owned) {
      auto tables = std::make_unique<Tables>();
      tables->glyphs.assign(storage.glyphs.begin(), storage.glyphs.end());
      tables->cells.assign(storage.cells.begin(), storage.cells.end());
      tables->asciiCells.assign(storage.asciiCells.begin(), storage.asciiCells.end());
      tables->rowSpans.assign(storage.rowSpans.begin(), storage.rowSpans.end());
      tables->latin1Index.assign(storage.latin1Index.begin(), storage.latin1Index.end());
      storage.owned = std::move(tables);
    }
    edit(*storage.owned);
    font.widened_ = WidenedCells();  // made from the bytes before
    storage.viewOwned();
  }

  // The font with its cells kept as characters only, as a font beyond ASCII keeps them:
  // layout then reads it a character per cell.
  static void keepCharactersOnly(FigFont& font) {
    const std::u32string_view cells = font.cells();
    std::u32string characters(cells.begin(), cells.end());
    editTables(font, [&](Tables& tables) {
      tables.cells = std::move(characters);
      tables.asciiCells.clear();
    });
  }
};

}  // namespace banner::detail
