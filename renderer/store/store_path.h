// Lexical clean-up of slash-separated store paths.
#pragma once

#include <string>
#include <string_view>

namespace banner::text {

// Lexical clean-up of a relative slash-separated path: runs of slashes fold,
// "." elements go, ".." removes the element before it (or stays at the front),
// and no slash is left at either end. Backslashes are ordinary bytes.
std::string cleanRelativePath(std::string_view path);

}  // namespace banner::text
