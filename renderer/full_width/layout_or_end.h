// Layout for the entry points that end the process on failure.
#pragma once

#include "banner/figure.h"

namespace banner {

// The figure's rows; a strict-mode failure ends the process with status 1,
// a font lacking a needed glyph or row ends it abnormally.
Banner layoutOrEndProcess(const figure& f);

}  // namespace banner
