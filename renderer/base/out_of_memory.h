// The error for a failed allocation, made so that a second failure while making it still gives one.
#pragma once

#include <string_view>

#include "banner/result.h"

namespace banner {

// kOutOfMemory with `<subject>"<name>": out of memory`, or with "out of
// memory" alone when even that message cannot be allocated.
Error outOfMemoryError(std::string_view subject, std::string_view name) noexcept;

}  // namespace banner
