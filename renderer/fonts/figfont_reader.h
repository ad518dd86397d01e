// The engine's reading of font text, with the choice of how its rows are scanned.
#pragma once

#include <string>
#include <string_view>

#include "banner/figfont.h"

namespace banner::detail {

// How the rows of plain ASCII text are found and measured: in large steps where
// the processor can take them (fast_rows.h), or line by line, as every text is
// read. Both give the same font; kPlain is there to prove it.
enum class RowScan { kFast, kPlain };

// readFigFont, scanning rows as `scan` says.
Result<FigFont> readFigFontText(std::string_view name, std::string_view text,
                                const ReadLimits& limits, RowScan scan);

// readFigFont of text the font may keep: when it is all plain ASCII it becomes the font's cells,
// header and comments included, which saves a copy of it (its buffer best has
// FigFont::kAsciiCellsPadding bytes to spare); other text is read as a view.
Result<FigFont> readFigFontText(std::string_view name, std::u8string&& text,
                                const ReadLimits& limits, RowScan scan);

}  // namespace banner::detail
