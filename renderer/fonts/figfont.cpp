// FigFont's copies and lookups, reading font text into a FigFont, and its header's layout modes.
#include "banner/figfont.h"

#include <algorithm>
#include <memory>
#include <new>

#include "banner/quoting.h"
#include "figfont_reader.h"

namespace banner {

// Widens the bytes on the first call, one char32_t per byte, and publishes the array through the
// atomic pointer, so that later calls return the same one. Threads may race here: each fills an
// array of its own and a single exchange wins.
const char32_t* detail::WidenedCells::get(std::u8string_view bytes) const {
  if (char32_t* const made = cells_.load(std::memory_order_acquire)) return made;
  auto fresh = std::make_unique_for_overwrite<char32_t[]>(std::max<std::size_t>(bytes.size(), 1));
  std::copy(bytes.begin(), bytes.end(), fresh.get());
  char32_t* made = nullptr;
  // A failed exchange writes the winner's pointer into `made`, and `fresh` then frees the losing
  // array. Ownership is released only on success.
  if (cells_.compare_exchange_strong(made, fresh.get(), std::memory_order_acq_rel,
                                     std::memory_order_acquire)) {
    return fresh.release();
  }
  return made;  // another thread made them first
}

FigFont::Storage::Storage(const Storage& other)
    : height(other.height),
      glyphs(other.glyphs),
      cells(other.cells),
      asciiCells(other.asciiCells),
      rowSpans(other.rowSpans),
      latin1Index(other.latin1Index),
      singleColumnCells(other.singleColumnCells),
      owned(other.owned ? std::make_unique<OwnedTables>(*other.owned) : nullptr) {
  // The views copied above still point into `other`'s tables. A font that owns its tables must
  // show its own copy, or they would dangle once `other` is gone; borrowed views stay as they are.
  if (owned) viewOwned();
}

// Must run again after an edit that may reallocate or resize an owned table, since the views keep
// the old address and length.
void FigFont::Storage::viewOwned() noexcept {
  glyphs = owned->glyphs;
  cells = owned->cells;
  asciiCells = owned->asciiCells;
  rowSpans = owned->rowSpans;
  latin1Index = owned->latin1Index;
}

const Glyph* FigFont::find(char32_t c) const noexcept {
  if (c < 256) {
    if (storage_.latin1Index.size() != 256) return nullptr;
    const std::int32_t i = storage_.latin1Index[c];
    return i < 0 ? nullptr : &storage_.glyphs[static_cast<std::size_t>(i)];
  }
  // Codes from 0x80000000 on are the negative 32-bit codes control files translate
  // to (kept as their two's complement), looked up as FIGlet looks them up.
  const std::int64_t code = c >= 0x80000000u
                                ? static_cast<std::int64_t>(static_cast<std::int32_t>(c))
                                : static_cast<std::int64_t>(c);
  // Needs the glyphs in ascending signed order of code, negative ones first: 0xFFFFFFFE is sought
  // as -2. The search stops at the first code not below the wanted one, hence the equality check.
  const auto it =
      std::lower_bound(storage_.glyphs.begin(), storage_.glyphs.end(), code,
                       [](const Glyph& g, std::int64_t wanted) { return g.code < wanted; });
  return it != storage_.glyphs.end() && it->code == code ? &*it : nullptr;
}

std::vector<std::int64_t> FigFont::codes() const {
  std::vector<std::int64_t> result;
  result.reserve(storage_.glyphs.size());
  for (const Glyph& g : storage_.glyphs) result.push_back(g.code);
  return result;
}

Result<FigFont> readFigFont(std::string_view name, std::string_view text,
                            const ReadLimits& limits) {
  try {
    return detail::readFigFontText(name, text, limits, detail::RowScan::kFast);
  } catch (const std::bad_alloc&) {
    return Error{ErrorKind::kOutOfMemory, "font " + text::quote(name) + ": out of memory"};
  }
}

LayoutModes defaultLayout(const FontHeader& header, Interpretation interpretation) {
  LayoutModes modes;
  const bool standardText = interpretation == Interpretation::kStandardText;
  // A full layout that is present decides alone, even when it is 0; the old layout is then not
  // read.
  if (header.fullLayout) {
    const int full = *header.fullLayout;
    modes.horizontal.rules = static_cast<unsigned>(full) & 63u;
    // Smushing wins where both bits are set. For 24463 the low six bits give rules 15, and bit 128
    // gives smushing.
    if (full & 128) {
      modes.horizontal.mode = AxisMode::kSmushing;
    } else if (full & 64) {
      modes.horizontal.mode = AxisMode::kFitting;
    }
    if (standardText) {
      // The vertical rules lie in bits 8 to 12: 24463 >> 8 is 95, and 95 & 31 is 31.
      modes.vertical.rules = (static_cast<unsigned>(full) >> 8) & 31u;
      if (full & 16384) {
        modes.vertical.mode = AxisMode::kSmushing;
      } else if (full & 8192) {
        modes.vertical.mode = AxisMode::kFitting;
      }
    }
    return modes;
  }
  // A negative value leaves both axes as LayoutModes starts them.
  const int old = header.oldLayout;
  if (old == 0) {
    modes.horizontal.mode = AxisMode::kFitting;
  } else if (old > 0) {
    modes.horizontal.mode = AxisMode::kSmushing;
    // FIGlet 2.2.5 keeps rules 1 to 5 only; the standard's text all six.
    modes.horizontal.rules = static_cast<unsigned>(old) & (standardText ? 63u : 31u);
  }
  return modes;
}

}  // namespace banner
