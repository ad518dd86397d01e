// The output layer's own access to a canvas's storage, for filters that build a canvas from
// another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "banner/canvas.h"
#include "banner/result.h"

namespace banner::output {

// kTooLarge unless `width` by `height` cells are within kMaxCanvasCells.
std::optional<Error> checkCanvasSize(std::size_t width, std::size_t height);

struct CanvasAccess {
  // A blank canvas of `width` by `height` (within kMaxCanvasCells) that takes over `from`'s marks,
  // so that cells copied from `from` keep theirs. Every row is the full width.
  static Canvas reshaped(Canvas& from, std::size_t width, std::size_t height) {
    Canvas canvas;
    canvas.width_ = width;
    canvas.height_ = height;
    canvas.cells_.assign(width * height, Cell{});
    canvas.rowWidths_.assign(height, static_cast<std::uint32_t>(width));
    canvas.marks_ = std::move(from.marks_);
    return canvas;
  }
  static std::vector<std::uint32_t>& rowWidths(Canvas& canvas) { return canvas.rowWidths_; }
  // Makes every row the canvas's width.
  static void fillRows(Canvas& canvas) {
    canvas.rowWidths_.assign(canvas.height_, static_cast<std::uint32_t>(canvas.width_));
  }
};

}  // namespace banner::output
