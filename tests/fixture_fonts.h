// Small FIGfont texts made in the tests, to show one reading or layout rule at a time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace banner::testing {

// Lines joined with line feeds, each line ended by one.
inline std::string lines(const std::vector<std::string>& all) {
  std::string text;
  for (const std::string& line : all) text += line + "\n";
  return text;
}

// A well-formed font: `header`, then a space glyph and a glyph for every
// character from "!" to "~" whose row r reads "<char><r>" (row 0 of "A" is
// "A0"), each row ended by `endmark` and the last one by two.
inline std::string printableFont(std::string_view header, int height, char endmark = '@') {
  std::vector<std::string> all = {std::string(header)};
  for (int code = 32; code <= 126; ++code) {
    for (int r = 0; r < height; ++r) {
      std::string row = code == 32 ? std::string("$") : std::string(1, static_cast<char>(code));
      row += std::to_string(r);
      row += endmark;
      if (r == height - 1 && height > 1) row += endmark;
      all.push_back(row);
    }
  }
  return lines(all);
}

}  // namespace banner::testing
