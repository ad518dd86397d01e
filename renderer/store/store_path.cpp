// Lexical clean-up of slash-separated store paths.
#include "store_path.h"

#include <vector>

namespace banner::text {

// Splits the path at slashes into views of it and keeps the pieces on a stack that a ".." can pop,
// then joins what is left with single slashes.
std::string cleanRelativePath(std::string_view path) {
  std::vector<std::string_view> elements;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view element = path.substr(start, end - start);
    start = end + 1;
    if (element.empty() || element == ".") continue;
    if (element == ".." && !elements.empty() && elements.back() != "..") {
      elements.pop_back();
      continue;
    }
    elements.push_back(element);
  }
  // Reached when nothing was given or everything cancelled out: "" and "a/.." both give ".".
  if (elements.empty()) return ".";
  std::string out;
  out.reserve(path.size());
  for (const std::string_view element : elements) {
    if (!out.empty()) out.push_back('/');
    out.append(element);
  }
  return out;
}
}  // namespace banner::text
