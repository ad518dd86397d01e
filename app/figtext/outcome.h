// How a step of figtext ended: done, or an error that ends the run with status 1.
#pragma once

#include "banner/result.h"

namespace figtext {

struct Done {};
using Outcome = banner::Result<Done>;

}  // namespace figtext
