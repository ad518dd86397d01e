// Flips and turns of a canvas, which turn the characters that have a turned counterpart.
#pragma once

#include "banner/canvas.h"
#include "banner/result.h"

namespace banner::output {

// Mirrored left to right; a wide character keeps its halves in order.
void flip(Canvas& canvas);
// Mirrored top to bottom.
void flop(Canvas& canvas);
// Turned half way round.
void turnHalf(Canvas& canvas);

enum class Turn { kLeft, kRight };

// Turned a quarter, a pair of side-by-side cells to a row (a cell is about twice as tall as it
// is wide): an odd width first gets a column of blanks. kTooLarge past kMaxCanvasCells.
Result<Canvas> turnQuarter(Canvas canvas, Turn turn);

}  // namespace banner::output
