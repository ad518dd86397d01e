// Fonts for the layout engine from files: found along a search path, unwrapped, then read.
#include "banner/figfont.h"
#include "banner/font_source.h"

namespace banner {

Result<FigFont> loadFigFont(std::string_view nameOrPath,
                            std::span<const std::filesystem::path> searchPath,
                            const ReadLimits& limits) {
  Result<std::filesystem::path> file = findFontFile(nameOrPath, searchPath);
  if (!file) return std::move(file).error();
  Result<std::string> text = readFontText(*file, limits);
  if (!text) return std::move(text).error();
  // Messages name the file, as every refusal of a file does.
  return readFigFont(file->string(), *text, limits);
}

}  // namespace banner
