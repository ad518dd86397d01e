// Fonts for the layout engine by name or path: a built-in font, or a file found along a search
// path, unwrapped, then read.
#include "banner/font_library.h"
#include "banner/font_source.h"

namespace banner {

Result<FigFont> loadFigFont(std::string_view nameOrPath,
                            std::span<const std::filesystem::path> searchPath,
                            const ReadLimits& limits) {
  const bool isPath = nameOrPath.find('/') != std::string_view::npos;
  if (!isPath && !nameOrPath.empty() && findBuiltinFont(nameOrPath)) {
    Result<std::string> text = builtinFontText(nameOrPath);
    if (!text) return std::move(text).error();
    return readFigFont(nameOrPath, *text, limits);
  }
  Result<std::filesystem::path> file = findFontFile(nameOrPath, searchPath);
  if (!file) {
    if (isPath || file.error().kind != ErrorKind::kNotFound) return std::move(file).error();
    // A built-in name in another case is suggested, never taken.
    const std::string suggestion = builtinFontSuggestion(nameOrPath);
    if (suggestion.empty()) return std::move(file).error();
    return Error{ErrorKind::kNotFound, std::move(file).error().message + suggestion};
  }
  Result<std::string> text = readFontText(*file, limits);
  if (!text) return std::move(text).error();
  // Messages name the file, as every refusal of a file does.
  return readFigFont(file->string(), *text, limits);
}

}  // namespace banner
