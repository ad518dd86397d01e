// What figtext does beyond FIGlet: --list, --gallery and --info.
#pragma once

#include <string>
#include <vector>

#include "banner/figfont.h"
#include "command_line.h"
#include "outcome.h"
#include "output.h"

namespace figtext {

// A font -f can name, and where it comes from: "built in (npm figlet 1.12.0)", or
// the file's path.
struct ListedFont {
  std::string name;
  std::string origin;
  bool builtin = false;
};

// Every font -f can name, once: the built-in ones, then the .flf and .tlf files
// of the font folder that are not shadowed by a built-in name, each group in
// byte order. A file that a built-in name shadows is named in that font's
// origin ("built in (...), shadows /usr/share/figlet/future.tlf").
std::vector<ListedFont> listedFonts(const CommandLine& line);

// --list: listedFonts, one a line: the name, a tab, the origin.
Outcome writeFontList(const CommandLine& line, Output& out);

// --gallery: for each listed font, its name on a line, then the text (the
// command's words, or else the font's name) laid out in it with the command's
// options, then an empty line. A built-in font with several names is shown once,
// under the first, its other names after it ("Term (also term)"). A font that
// cannot be read shows why instead.
Outcome writeGallery(const CommandLine& line, Output& out);

// --info: the font's source, header values, layout modes, glyph count and comment lines.
std::string fontInfoText(const banner::FigFont& font, std::string_view source);

}  // namespace figtext
