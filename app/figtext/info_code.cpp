// The facts -I prints, with FIGlet's numbering.
#include "info_code.h"

#include <cctype>

#include "usage.h"

namespace figtext {

namespace {

// Answers -I from the command line's settings and fixed values, and strips font endings, which the
// gallery also uses for its default text.
bool endsWithIgnoringCase(std::string_view text, std::string_view ending) {
  if (text.size() < ending.size()) return false;
  const std::string_view tail = text.substr(text.size() - ending.size());
  for (std::size_t i = 0; i < ending.size(); ++i) {
    // Only the text's side is lowered, so `ending` must be given in lower case. The cast matters
    // because tolower is undefined for most negative values.
    if (std::tolower(static_cast<unsigned char>(tail[i])) != ending[i]) return false;
  }
  return true;
}

}  // namespace

std::string fontNameWithoutEnding(std::string_view font) {
  for (const std::string_view ending : {".flf", ".tlf"}) {
    // The 4 is the length of either ending. Just one is removed: "x.tlf.flf" gives "x.tlf".
    if (endsWithIgnoringCase(font, ending)) return std::string(font.substr(0, font.size() - 4));
  }
  return std::string(font);
}

std::string infoCodeText(const CommandLine& line, int code) {
  switch (code) {
    case 0:
      return std::string(versionText());
    case 1:
      return std::to_string(kCompatibleVersionNumber) + "\n";
    case 2:
      return line.fontDirectory + "\n";
    case 3:
      return fontNameWithoutEnding(line.font) + "\n";
    case 4:
      return std::to_string(line.width) + "\n";
    case 5:
      return "flf2 tlf2\n";
    default:
      return {};
  }
}

}  // namespace figtext
