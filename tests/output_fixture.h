// Helpers of the output layer's tests: canvases from rows, and canvases shown as rows of text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "banner/canvas.h"
#include "banner/exporter.h"
#include "utf8.h"

namespace banner::testing {

inline Canvas canvasOf(const std::vector<std::string>& rows) {
  Result<Canvas> canvas = Canvas::fromRows(rows);
  EXPECT_TRUE(canvas.ok()) << (canvas.ok() ? "" : canvas.error().message);
  return canvas.ok() ? std::move(*canvas) : Canvas();
}

// A foreground as one character: '.' the default, the palette number in hex, '#' a true colour.
inline char colourCode(Colour colour) {
  if (colour.isDefault()) return '.';
  if (colour.isRgb()) return '#';
  return "0123456789abcdef"[static_cast<int>(colour.paletteColour())];
}

// Each row as "characters|foregrounds": every cell's character (a continuation cell as nothing,
// marks after their character), then a code per cell, continuation cells included.
inline std::vector<std::string> dump(const Canvas& canvas) {
  std::vector<std::string> rows;
  for (std::size_t y = 0; y < canvas.height(); ++y) {
    std::string characters;
    std::string colours;
    for (const Cell& cell : canvas.row(y)) {
      if (!cell.isContinuation()) text::appendRune(characters, cell.character);
      for (const char32_t mark : canvas.marks(cell)) text::appendRune(characters, mark);
      colours.push_back(colourCode(cell.foreground));
    }
    rows.push_back(characters + "|" + colours);
  }
  return rows;
}

// The characters of each row alone.
inline std::vector<std::string> characters(const Canvas& canvas) {
  std::vector<std::string> rows = dump(canvas);
  for (std::string& row : rows) row.erase(row.rfind('|'));
  return rows;
}

}  // namespace banner::testing
