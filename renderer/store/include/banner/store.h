// The built-in store: loading its fonts by name, and their names. (Every built-in font by name,
// the store's and the font library's, for the layout engine: banner/font_library.h.)
#pragma once

#include <string_view>
#include <vector>

#include "banner/export.h"
#include "banner/font.h"
#include "banner/result.h"

namespace banner {

// Loads the named font from the built-in store ("" is "standard").
BANNER_EXPORT Result<font> loadFont(std::string_view name);

// As loadFont, but a failure ends the process abnormally ("panic: ..." and status 2).
BANNER_EXPORT font newFont(std::string_view name);

// The names of the store's fonts, in byte order ("banner", "big", ...).
BANNER_EXPORT std::vector<std::string_view> builtinFontNames();

// True when the store holds a font of that name; looks it up without loading it.
BANNER_EXPORT bool isBuiltinFont(std::string_view name);

}  // namespace banner
