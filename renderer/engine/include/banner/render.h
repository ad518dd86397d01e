// The layout engine: text in a FigFont, fitted or smushed as the font asks, wrapped, justified.
//
// Example:
//
//   banner::Result<banner::FigFont> font = banner::builtinFigFont("standard");
//   banner::RenderOptions options;                    // the font's look, 80 columns
//   options.justification = banner::Justification::kCentre;
//   banner::Result<std::vector<std::string>> rows = banner::render("Hello World", *font, options);
//   for (const std::string& row : *rows) std::puts(row.c_str());
//
// By default the output is what FIGlet 2.2.5 prints for the same text, font and
// options, row for row: rows keep their trailing spaces, and every input line gives
// `height` rows. This is the library's second layout; NewFigure and Slicify
// (banner/figure.h) keep laying out every glyph's whole cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "banner/export.h"
#include "banner/figfont.h"
#include "banner/result.h"

namespace banner {

// The options' types are scoped enums of k-prefixed names in British spelling
// (kCentre); the first of each is what holds when nothing is asked for, and
// kFontDefault wherever the font's header decides.

// How glyphs go together on a line.
enum class HorizontalLayout {
  kFontDefault,        // what the font's header asks for
  kFullWidth,          // every glyph's whole width
  kFitting,            // moved together until they touch (kerning)
  kSmushing,           // smushed by the font's rules (universally if it has none)
  kUniversalSmushing,  // smushed, the later glyph's character winning
  kCustomRules,        // smushed by RenderOptions::horizontalRules
};

// How the lines of output go together. FIGlet 2.2.5 stacks them at full height.
enum class VerticalLayout {
  kFontDefault,  // full height under kFiglet225, the font's full layout field under kStandardText
  kFullHeight,
  kFitting,
  kSmushing,  // by the font's vertical rules (universally if it has none)
  kUniversalSmushing,
  kCustomRules,  // by RenderOptions::verticalRules
};

// Where a line's rows go within the width.
enum class Justification {
  kAuto,  // left, or right when the text is printed right to left (as FIGlet does)
  kLeft,
  kCentre,
  kRight,
};

// Which way a line's glyphs follow one another.
enum class Direction {
  kFontDefault,  // the font header's print direction (left to right when it has none)
  kLeftToRight,
  kRightToLeft,
  kFont = kFontDefault,  // kFontDefault's name in 0.2.0, kept for code written against it
};

// What RenderOptions::width counts.
enum class WidthUnit {
  kColumns,     // terminal columns (banner::displayWidth): a CJK cell two, a combining mark none
  kCharacters,  // a font's cells, whatever they show as (FIGlet 2.2.5's measure)
};

// No width limit: lines break only at line feeds, and justification adds nothing.
inline constexpr std::size_t kUnlimitedWidth = SIZE_MAX;

// The most characters one line of output may hold, all its rows together (64 MiB
// while it is laid out): an unlimited width with a long text in a wide or tall font
// is refused with kTooLarge rather than allowed to grow without bound.
inline constexpr std::size_t kMaxLineCharacters = std::size_t{1} << 24;

struct RenderOptions {
  HorizontalLayout horizontal = HorizontalLayout::kFontDefault;
  // Rules for kCustomRules, summed: 1 equal character, 2 underscore, 4 hierarchy,
  // 8 opposite pair, 16 big X, 32 hardblank; 0 means universal smushing.
  unsigned horizontalRules = 0;
  VerticalLayout vertical = VerticalLayout::kFontDefault;
  // Rules for VerticalLayout::kCustomRules: 1 equal character, 2 underscore,
  // 4 hierarchy, 8 horizontal line, 16 vertical line supersmushing.
  unsigned verticalRules = 0;
  Interpretation interpretation = Interpretation::kFiglet225;
  // Columns of output: lines are at most width - 1 columns, as in FIGlet; a width
  // below 1 counts as 1. kUnlimitedWidth for none.
  std::size_t width = 80;
  // The unit of `width`, of the wrap and of justification. For a font whose cells
  // each take one column (every ASCII font) both give the same rows.
  WidthUnit widthUnit = WidthUnit::kColumns;
  Justification justification = Justification::kAuto;
  Direction direction = Direction::kFontDefault;
  // Line feeds inside a paragraph read as blanks; a line feed before white space
  // or another line feed still ends the line.
  bool paragraphMode = false;
  bool keepTrailingSpaces = true;
  bool keepBlankRows = true;
  // A font's bytes that are not UTF-8 (kRawByteBase) are written as the UTF-8 of
  // their Latin-1 characters rather than as themselves, so that the rows of a font
  // drawn in Latin-1 are UTF-8 throughout: for text that is read as UTF-8.
  bool fontBytesAsLatin1 = false;
};

// Lays out text as it arrives: each line's banner is handed out as soon as it is
// complete, so a command can print a banner per input line. A line feed ends a line
// (a block of `height` rows) as in FIGlet; a line wider than the width wraps at its
// last blank, or is split when it has none.
//
//   banner::Typesetter typesetter(font, options);
//   std::vector<std::string> rows;
//   typesetter.add(U"first line\nsecond", rows);  // rows: the first line's banner
//   typesetter.finish(rows);                      // and the second's
class BANNER_EXPORT Typesetter {
 public:
  // `font` is borrowed: it must outlive the typesetter.
  Typesetter(const FigFont& font, RenderOptions options);
  ~Typesetter();
  // Moving hands over the font, the options and the text so far. A typesetter
  // moved from has no font: add and finish return kBadFont, appending nothing,
  // until another typesetter is assigned to it.
  Typesetter(Typesetter&&) noexcept;
  Typesetter& operator=(Typesetter&&) noexcept;

  // Lays out `chars` (code points), appending every finished row to `rowsOut`.
  // Returns the number of rows appended, or kTooLarge when an unlimited line
  // outgrows kMaxLineCharacters (the typesetter then starts afresh).
  Result<std::size_t> add(std::u32string_view chars, std::vector<std::string>& rowsOut);
  // The same, appending the rows to `textOut`, each ended by a line feed.
  Result<std::size_t> add(std::u32string_view chars, std::string& textOut);
  // Ends the text: lays out what is left and appends its rows. The typesetter then
  // lays out what it is given next as a new one would.
  Result<std::size_t> finish(std::vector<std::string>& rowsOut);
  Result<std::size_t> finish(std::string& textOut);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The whole text's rows. `utf8Text` is decoded as UTF-8 (an undecodable byte reads
// as U+FFFD); rows are UTF-8, but for bytes of the font that are not (see kRawByteBase
// and RenderOptions::fontBytesAsLatin1).
BANNER_EXPORT Result<std::vector<std::string>> render(std::string_view utf8Text,
                                                      const FigFont& font,
                                                      const RenderOptions& options = {});
// The same for text already decoded into characters.
BANNER_EXPORT Result<std::vector<std::string>> render(std::u32string_view chars,
                                                      const FigFont& font,
                                                      const RenderOptions& options = {});

// The same rows as one text, each ended by a line feed: what a program prints,
// made without a string per row.
BANNER_EXPORT Result<std::string> renderText(std::string_view utf8Text, const FigFont& font,
                                             const RenderOptions& options = {});
BANNER_EXPORT Result<std::string> renderText(std::u32string_view chars, const FigFont& font,
                                             const RenderOptions& options = {});

// The characters a font draws nothing for: it has no glyph for them and no glyph
// 0 to stand in, so layout leaves them out (as FIGlet 2.2.5 does, saying nothing).
// Gathered over any number of texts, each character once; held to a few, so that
// a text of many such characters costs no more.
//
//   banner::MissingGlyphs missing;
//   banner::findMissingGlyphs(U"caf\u00e9 \u65e5", *font, missing);  // missing.characters
struct MissingGlyphs {
  static constexpr std::size_t kMostNamed = 16;
  std::vector<char32_t> characters;  // at most kMostNamed, in the order first met
  bool more = false;                 // others were missing too, beyond those

  bool empty() const noexcept { return characters.empty(); }
};

// Adds to `found` the characters of `chars` that layout in `font` draws nothing
// for. Only characters that layout draws count: a blank (a tab counts as one),
// U+0000 (drawn by glyph 0) and every code from U+0021 on but U+007F; line feeds
// and the other control characters, which layout drops whatever the font has, do not.
BANNER_EXPORT void findMissingGlyphs(std::u32string_view chars, const FigFont& font,
                                     MissingGlyphs& found);

}  // namespace banner
