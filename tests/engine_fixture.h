// Fixture fonts for the layout engine's tests: a header and a few chosen glyphs, the rest filled
// in.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "banner/figfont.h"
#include "figfont_access.h"

namespace banner::testing {

using Rows = std::vector<std::string>;

// Font text with `header` and `height`-row glyphs for the 102 required characters:
// those in `glyphs` as given (rows without endmarks), every other one drawn with
// its own character twice on each row ("AA"). `tagged` glyphs follow, each after
// its code tag line. Rows end in "@", a glyph's last row in "@@".
inline std::string engineFont(const std::string& header, int height,
                              const std::map<char32_t, Rows>& glyphs,
                              const std::vector<std::pair<std::string, Rows>>& tagged = {}) {
  std::string text = header + "\n";
  const auto put = [&](const Rows& rows) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
      text += rows[r] + (r + 1 == rows.size() ? "@@\n" : "@\n");
    }
  };
  std::vector<char32_t> codes;
  for (char32_t c = U' '; c <= U'~'; ++c) codes.push_back(c);
  for (const char32_t c :
       {U'\u00C4', U'\u00D6', U'\u00DC', U'\u00E4', U'\u00F6', U'\u00FC', U'\u00DF'}) {
    codes.push_back(c);
  }
  for (const char32_t c : codes) {
    const auto given = glyphs.find(c);
    if (given != glyphs.end()) {
      put(given->second);
    } else {
      const std::string drawn = c < 128 ? std::string(2, static_cast<char>(c)) : "##";
      put(Rows(static_cast<std::size_t>(height), drawn));
    }
  }
  for (const auto& [tag, rows] : tagged) {
    text += tag + "\n";
    put(rows);
  }
  return text;
}

inline FigFont readEngineFont(const std::string& header, int height,
                              const std::map<char32_t, Rows>& glyphs,
                              const std::vector<std::pair<std::string, Rows>>& tagged = {}) {
  return readFigFont("fixture", engineFont(header, height, glyphs, tagged)).value();
}

// The same font with its cells as characters only: the engine then lays it out a
// character per cell instead of a byte.
inline FigFont withCharacterCellsOnly(FigFont font) {
  detail::FigFontAccess::keepCharactersOnly(font);
  return font;
}

}  // namespace banner::testing
