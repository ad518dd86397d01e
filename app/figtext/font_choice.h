// Finds and reads the font and control files a command names: built in, in a folder, or a path.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "banner/control_file.h"
#include "banner/figfont.h"
#include "banner/font_library.h"
#include "banner/result.h"
#include "command_line.h"

namespace figtext {

// Whether a file's name ends as a font's does (.flf or .tlf).
bool hasFontEnding(const std::filesystem::path& file);

// Where a built-in font's name comes from, in words: "npm figlet 1.12.0",
// "Debian toilet-fonts 0.3-1.4", "this project".
std::string originText(const banner::FontOrigin& origin);

// Where names that are not built in are looked for: the font folder, then the current one.
std::vector<std::filesystem::path> fontSearchPath(const CommandLine& line);

// A font read for layout, and the built-in font it is when it is one.
struct ChosenFont {
  banner::FigFont font;
  std::optional<banner::BuiltinFont> builtin;
};

// Where a chosen font came from, in words: "built in, from ..." with its other names, or its file.
// Made only when asked for (-i), so that a banner's start does none of it.
std::string sourceText(const ChosenFont& chosen);

// Reads the font `nameOrPath` names. A name without a '/' is a built-in font
// when one has exactly that name; otherwise, and always for a path, it is a
// file found by banner::findFontFile along `searchPath`. A name that is found
// nowhere but matches built-in ones when case is ignored and '-' or '_' is read
// as a space, or is a typing slip away from a font -f finds (built in or along
// `searchPath`), is refused with those names as suggestions, never taken. Errors
// name the font and the reason.
banner::Result<ChosenFont> chooseFont(std::string_view nameOrPath,
                                      const std::vector<std::filesystem::path>& searchPath);
// The same along fontSearchPath(line), which is made only when the font is not built in.
banner::Result<ChosenFont> chooseFont(std::string_view nameOrPath, const CommandLine& line);

// The control files of -C and -N in order, after -D's German translation when asked for.
banner::Result<std::vector<banner::ControlFile>> chooseControlFiles(const CommandLine& line);

}  // namespace figtext
