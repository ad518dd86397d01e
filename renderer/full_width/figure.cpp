// The figure: binding a phrase to a font, and laying it out into rows.
#include "banner/figure.h"

#include <cstring>
#include <new>

#include "banner/quoting.h"
#include "fields.h"
#include "layout_or_end.h"
#include "process.h"
#include "row_finish.h"
#include "utf8.h"

namespace banner {

namespace {

constexpr char32_t kFirstPrintable = ' ';
constexpr char32_t kLastPrintable = '~';
constexpr char32_t kQuestionMark = '?';

Error badFont(const font& f, char32_t character, std::string_view what) {
  const char byte = static_cast<char>(character);
  return {ErrorKind::kBadFont, "font " + text::quote(f.name) + ": the glyph for " +
                                   text::quote(std::string_view(&byte, 1)) + " " +
                                   std::string(what)};
}

// The characters of the phrase as layout draws them, or the strict-mode failure.
Result<std::u32string> drawnCharacters(const figure& f) {
  std::u32string characters;
  characters.reserve(f.phrase.size());
  std::string_view rest = f.phrase;
  while (!rest.empty()) {
    const text::DecodedRune decoded = text::decodeRune(rest);
    rest.remove_prefix(decoded.length);
    char32_t rune = decoded.rune;
    if (rune < kFirstPrintable || rune > kLastPrintable) {
      if (f.strict) return Error{ErrorKind::kInvalidInput, "invalid input."};
      rune = kQuestionMark;
    }
    characters.push_back(rune);
  }
  return characters;
}

// The glyph of every character, each checked to have `height` rows, and the
// bytes those rows take; or the first character the font cannot draw.
struct LineGlyphs {
  std::vector<std::size_t> glyphs;
  std::size_t rowBytes = 0;
};

Result<LineGlyphs> lineGlyphs(const font& font, std::u32string_view characters,
                              std::size_t height) {
  LineGlyphs line;
  line.glyphs.reserve(characters.size());
  for (const char32_t character : characters) {
    const std::size_t index = font.characters.glyphFor(character);
    if (index == CharacterMap::kNoGlyph) {
      return badFont(
          font, character,
          "is missing (the table has " + std::to_string(font.letters.size()) + " entries)");
    }
    const GlyphTable::Glyph glyph = font.letters[index];
    if (glyph.size() < height) {
      return badFont(font, character,
                     "has " + std::to_string(glyph.size()) + " rows, fewer than the font's " +
                         std::to_string(height));
    }
    for (std::size_t r = 0; r < height; ++r) line.rowBytes += glyph[r].size();
    line.glyphs.push_back(index);
  }
  return line;
}

// Assembling: the glyphs' rows side by side, each glyph's whole cell, with
// every hardblank still a hardblank.
Banner assembleFullWidth(const font& font, const LineGlyphs& line, std::size_t height) {
  Banner banner;
  banner.text.reserve(line.rowBytes + height);
  banner.rowEnds.reserve(height);
  for (std::size_t r = 0; r < height; ++r) {
    for (const std::size_t index : line.glyphs) banner.text.append(font.letters[index][r]);
    banner.rowEnds.push_back(banner.text.size());
    banner.text.push_back('\n');
  }
  return banner;
}

// Finishing, in place: each hardblank becomes a space, trailing spaces go, and
// a blank row below the baseline is dropped.
void finishRows(Banner& banner, unsigned char hardblank, std::int64_t baseline) {
  char* const text = banner.text.data();
  std::size_t kept = 0;  // where the next kept row goes
  std::size_t rowStart = 0;
  std::size_t rowsKept = 0;
  for (std::size_t r = 0; r < banner.rowEnds.size(); ++r) {
    const std::size_t rowEnd = banner.rowEnds[r];
    copyTurningHardblanks(text + rowStart, text + rowStart, rowEnd - rowStart, hardblank);
    const std::string_view row(text + rowStart, rowEnd - rowStart);
    const std::size_t nextStart = rowEnd + 1;
    if (static_cast<std::int64_t>(r) >= baseline && text::isBlank(row)) {
      rowStart = nextStart;
      continue;
    }
    const std::size_t length = lengthWithoutTrailingBlanks(row, hardblank);
    std::memmove(text + kept, text + rowStart, length);
    kept += length;
    banner.rowEnds[rowsKept++] = kept;
    text[kept++] = '\n';
    rowStart = nextStart;
  }
  banner.rowEnds.resize(rowsKept);
  banner.text.resize(kept);
}

}  // namespace

figure figureOf(std::string_view phrase, banner::font font, bool strict) {
  figure result{std::string(phrase), std::move(font), strict};
  if (result.font.reverse) result.phrase = text::reverseRunes(result.phrase);
  return result;
}

figure NewFigure(std::string_view phrase, std::string_view fontName, bool strict) {
  banner::font loaded = newFont(fontName);
  try {
    return figureOf(phrase, std::move(loaded), strict);
  } catch (const std::bad_alloc&) {
    process::panic("out of memory");
  }
}

Result<Banner> layout(const figure& f) {
  const font& font = f.font;
  // The phrase is examined while rows are built, so a font without rows examines nothing.
  if (font.height <= 0) return Banner{};
  if (font.height > kMaxFontHeight) {
    return Error{ErrorKind::kBadFont, "font " + text::quote(font.name) + " is too tall to lay out"};
  }
  const auto height = static_cast<std::size_t>(font.height);
  Result<std::u32string> characters = drawnCharacters(f);
  if (!characters) return std::move(characters).error();
  // Every glyph the phrase needs is checked, and the result sized, before anything is built.
  Result<LineGlyphs> line = lineGlyphs(font, *characters, height);
  if (!line) return std::move(line).error();
  Banner banner = assembleFullWidth(font, *line, height);
  finishRows(banner, font.hardblank, font.baseline);
  return banner;
}

Banner layoutOrEndProcess(const figure& f) {
  Result<Banner> laidOut = layout(f);
  if (!laidOut) {
    if (laidOut.error().kind == ErrorKind::kInvalidInput) process::exitInvalidInput();
    process::panic(laidOut.error().message);
  }
  return std::move(laidOut).value();
}

std::vector<std::string> figure::Slicify() const {
  const Banner rows = layoutOrEndProcess(*this);
  std::vector<std::string> result;
  result.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) result.emplace_back(rows.row(i));
  return result;
}

}  // namespace banner
