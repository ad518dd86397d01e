// The hands of a FigFont's reader on its storage, which the font's own interface only reads.
#pragma once

#include <string_view>

#include "banner/figfont.h"

namespace banner::detail {

// For the reader, which fills the storage and keeps what it promises (see
// FigFont::Storage); and for the tests and fuzz targets that check those promises,
// or take a font apart to show what the engine does without them.
struct FigFontAccess {
  using Storage = FigFont::Storage;
  static Storage& storage(FigFont& font) noexcept { return font.storage_; }
  static const Storage& storage(const FigFont& font) noexcept { return font.storage_; }
  // The font with its cells kept as characters only, as a font beyond ASCII keeps them:
  // layout then reads it a character per cell.
  static void keepCharactersOnly(FigFont& font) {
    const std::u32string_view cells = font.cells();
    font.storage_.cells.assign(cells.begin(), cells.end());
    font.storage_.asciiCells.clear();
  }
};

}  // namespace banner::detail
