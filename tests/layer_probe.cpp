// Built as a unit of the base layer by the layer check, which expects the include to fail.
#include "banner/render.h"
