// A phrase bound to a font, laid out at full width into banner rows.
//
//   banner::figure hello = banner::NewFigure("Hello World", "", true);
//   hello.Print();                                    // five rows to standard output
//   std::vector<std::string> rows = banner::NewFigure("hi", "slant", false).Slicify();
//   banner::NewFigure("hi", "slant", false).Print(std::cout);  // through the stream's buffer
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "banner/export.h"
#include "banner/font.h"
#include "banner/result.h"
#include "banner/store.h"

namespace banner {

// The laid-out rows in one buffer, each row followed by a line feed.
struct Banner {
  std::string text;
  std::vector<std::size_t> rowEnds;  // offset of each row's line feed in `text`

  std::size_t size() const noexcept { return rowEnds.size(); }
  // Row `i` with its line feed, as it is written out.
  std::string_view line(std::size_t i) const noexcept {
    const std::size_t start = i == 0 ? 0 : rowEnds[i - 1] + 1;
    return std::string_view(text).substr(start, rowEnds[i] + 1 - start);
  }
  // Row `i` without its line feed.
  std::string_view row(std::size_t i) const noexcept {
    const std::string_view withFeed = line(i);
    return withFeed.substr(0, withFeed.size() - 1);
  }
};

struct figure {
  std::string phrase;  // reversed by code points when the font prints right to left
  banner::font font;
  bool strict = false;

  // The banner rows, top first, none ending in a space. A strict-mode failure
  // ends the process (status 1); a font lacking a needed glyph or row ends it
  // abnormally (status 2). Use layout() to get those failures as values.
  BANNER_EXPORT std::vector<std::string> Slicify() const;
  // Writes each row and a line feed to standard output, one write per row.
  BANNER_EXPORT void Print() const;
  // Writes each row and a line feed to `out`, in order with whatever else the
  // stream holds; layout failures end the process as in Print().
  BANNER_EXPORT std::ostream& Print(std::ostream& out) const;
};

// Loads `fontName` from the store ("" is "standard") and binds `phrase` to it.
// A font the store cannot deliver ends the process abnormally.
BANNER_EXPORT figure NewFigure(std::string_view phrase, std::string_view fontName, bool strict);

// Binds `phrase` to a font that is already loaded, reversing it for right-to-left fonts.
BANNER_EXPORT figure figureOf(std::string_view phrase, banner::font font, bool strict);

// Lays the figure out; failures come back as values: kInvalidInput when strict
// mode meets a character outside " " to "~", kBadFont when the font lacks a
// glyph or a row the layout needs.
BANNER_EXPORT Result<Banner> layout(const figure& f);

}  // namespace banner
