// The built-in font store: compressed FIGfont images keyed "fonts/<name>.flf".
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "banner/export.h"
#include "banner/result.h"

namespace banner {

// Fetches a store entry's decompressed bytes; a backslash in `name` is read as a slash.
// Errors: "Asset <name> not found", "Asset <name> can't read by error: <loader error>".
BANNER_EXPORT Result<std::string> Asset(std::string_view name);

// Decompresses one gzip member (and nothing after it), verifying its header,
// CRC-32 and length. Errors: "Read <quoted name>: <what went wrong>".
BANNER_EXPORT Result<std::string> bindataRead(std::span<const unsigned char> data,
                                              std::string_view name);

}  // namespace banner
