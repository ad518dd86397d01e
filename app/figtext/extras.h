// What figtext does beyond FIGlet: --list, --gallery and --info.
#pragma once

#include <string>
#include <vector>

#include "banner/figfont.h"
#include "command_line.h"
#include "outcome.h"
#include "output.h"

namespace figtext {

// Every font -f can name: the built-in ones, then the .flf and .tlf files of
// the font folder that are not shadowed by a built-in name (as names), then
// those that are (as paths, which is how -f reaches them); each group in byte order.
std::vector<std::string> listedFonts(const CommandLine& line);

// --list: listedFonts, one a line.
Outcome writeFontList(const CommandLine& line, Output& out);

// --gallery: for each listed font, its name on a line, then the text (the
// command's words, or else the font's name) laid out in it with the command's
// options, then an empty line. A font that cannot be read shows why instead.
Outcome writeGallery(const CommandLine& line, Output& out);

// --info: the font's source, header values, layout modes, glyph count and comment lines.
std::string fontInfoText(const banner::FigFont& font, std::string_view source);

}  // namespace figtext
