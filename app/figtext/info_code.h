// The facts -I prints, with FIGlet's numbering.
#pragma once

#include <string>

#include "command_line.h"

namespace figtext {

// -I's text for `code`, its line feed included: 0 the version text, 1 the
// version number followed, 2 the font folder, 3 the font's name without a
// .flf or .tlf ending, 4 the width, 5 the font formats read. Other codes
// print nothing, as in FIGlet. No font or control file is opened for it.
std::string infoCodeText(const CommandLine& line, int code);

// `font` less one ".flf" or ".tlf" ending in any case, as -I 3 shows it.
std::string fontNameWithoutEnding(std::string_view font);

}  // namespace figtext
