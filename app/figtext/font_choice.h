// Finds and reads the font and control files a command names: built in, in a folder, or a path.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "banner/control_file.h"
#include "banner/figfont.h"
#include "banner/result.h"
#include "command_line.h"

namespace figtext {

// The names of the built-in fonts, in byte order.
std::vector<std::string> builtinFontNames();

// Where names that are not built in are looked for: the font folder, then the current one.
std::vector<std::filesystem::path> fontSearchPath(const CommandLine& line);

// A font read for layout, and where it came from ("built in" or its file).
struct ChosenFont {
  banner::FigFont font;
  std::string source;
};

// Reads the font `nameOrPath` names. A name without a '/' is a built-in font
// when one has exactly that name; otherwise, and always for a path, it is a
// file found by banner::findFontFile along `searchPath`. A name that is found
// nowhere but matches a built-in one when case is ignored is refused with that
// name as a suggestion, never taken. Errors name the font and the reason.
banner::Result<ChosenFont> chooseFont(std::string_view nameOrPath,
                                      const std::vector<std::filesystem::path>& searchPath);

// The control files of -C and -N in order, after -D's German translation when asked for.
banner::Result<std::vector<banner::ControlFile>> chooseControlFiles(const CommandLine& line);

}  // namespace figtext
