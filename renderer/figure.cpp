// The figure: binding a phrase to a font, and laying it out into rows.
#include "banner/figure.h"

#include <algorithm>
#include <new>

#include "layout_or_end.h"
#include "process.h"
#include "text.h"

namespace banner {

namespace {

// This is also the offset between a character and its glyph index: 'A', 65, has index 33.
constexpr std::size_t kFirstPrintable = 32;
constexpr std::size_t kLastPrintable = 126;
constexpr std::size_t kQuestionMark = '?';

// `text` with every byte equal to `hardblank` turned into a space, appended to `out`.
void appendScrubbed(std::string& out, std::string_view text, unsigned char hardblank) {
  // Remembering the old end limits the replacement to the bytes appended here, so earlier rows in
  // the same buffer are not scanned again.
  const std::size_t start = out.size();
  out.append(text);
  std::replace(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(),
               static_cast<char>(hardblank), ' ');
}

Error badFont(const font& f, std::size_t fontIndex, std::string_view what) {
  // Reverses the mapping of glyphIndices to name the character: index 33 becomes 'A' again.
  // Indices from there run from 0 to 94, so the result is always printable ASCII.
  const char character = static_cast<char>(fontIndex + kFirstPrintable);
  return {ErrorKind::kBadFont, "font " + text::quote(f.name) + ": the glyph for " +
                                   text::quote(std::string_view(&character, 1)) + " " +
                                   std::string(what)};
}

// The glyph index of every character of the phrase, or the layout failure.
Result<std::vector<std::size_t>> glyphIndices(const figure& f) {
  std::vector<std::size_t> indices;
  indices.reserve(f.phrase.size());
  std::string_view rest = f.phrase;
  while (!rest.empty()) {
    const text::DecodedRune decoded = text::decodeRune(rest);
    rest.remove_prefix(decoded.length);
    char32_t rune = decoded.rune;
    // Line breaks and tabs fall outside the range too. A strict figure fails at the first such
    // character; otherwise it takes the glyph of '?', index 31.
    if (rune < kFirstPrintable || rune > kLastPrintable) {
      if (f.strict) return Error{ErrorKind::kInvalidInput, "invalid input."};
      rune = kQuestionMark;
    }
    indices.push_back(rune - kFirstPrintable);
  }
  return indices;
}

}  // namespace

figure figureOf(std::string_view phrase, banner::font font, bool strict) {
  figure result{std::string(phrase), std::move(font), strict};
  // A right-to-left font is handled here alone: layout always joins glyphs from left to right.
  // Reversing by rune rather than by byte keeps multi-byte characters whole.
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
  // Tested before the height sizes any reservation or drives the row loops.
  if (font.height > kMaxFontHeight) {
    return Error{ErrorKind::kBadFont, "font " + text::quote(font.name) + " is too tall to lay out"};
  }
  const auto height = static_cast<std::size_t>(font.height);
  Result<std::vector<std::size_t>> indices = glyphIndices(f);
  if (!indices) return std::move(indices).error();
  // Check every glyph the phrase needs, and size the result, before building anything.
  std::size_t totalBytes = 0;
  // This pass proves that each index is in the table and each glyph has enough rows, so the
  // building loop below can index both without checks.
  for (const std::size_t fontIndex : indices.value()) {
    if (fontIndex >= font.letters.size()) {
      return badFont(
          font, fontIndex,
          "is missing (the table has " + std::to_string(font.letters.size()) + " entries)");
    }
    const GlyphTable::Glyph glyph = font.letters[fontIndex];
    if (glyph.size() < height) {
      return badFont(font, fontIndex,
                     "has " + std::to_string(glyph.size()) + " rows, fewer than the font's " +
                         std::to_string(height));
    }
    // Counts untrimmed rows. Trimming only shortens them, so this sum plus one line feed per row
    // is an upper bound on the text.
    for (std::size_t r = 0; r < height; ++r) totalBytes += glyph[r].size();
  }
  Banner banner;
  banner.text.reserve(totalBytes + height);
  banner.rowEnds.reserve(height);
  for (std::size_t r = 0; r < height; ++r) {
    const std::size_t rowStart = banner.text.size();
    for (const std::size_t fontIndex : indices.value()) {
      appendScrubbed(banner.text, font.letters[fontIndex][r], font.hardblank);
    }
    // Taken once the row is complete, because appending could move the buffer under the view. It
    // is last read before the text is cut.
    const std::string_view printRow = std::string_view(banner.text).substr(rowStart);
    // Rows above the baseline stay even when blank; from the baseline down, blank rows go. With
    // height 6 and baseline 5, only row 5 can be dropped, so a banner may have fewer rows than the
    // font.
    const bool kept = static_cast<std::int64_t>(r) < font.baseline || !text::isBlank(printRow);
    if (!kept) {
      banner.text.resize(rowStart);
      continue;
    }
    // Trailing spaces go, former hardblanks included. A row "ab  " starting at 10 has its last
    // visible byte at 1, so the text is cut to 12; a row of spaces becomes empty.
    const std::size_t lastNonSpace = printRow.find_last_not_of(' ');
    banner.text.resize(lastNonSpace == std::string_view::npos ? rowStart
                                                              : rowStart + lastNonSpace + 1);
    // The end is recorded before the line feed is added, so it is that line feed's offset and the
    // next row starts one past it.
    banner.rowEnds.push_back(banner.text.size());
    banner.text.push_back('\n');
  }
  return banner;
}

Banner layoutOrEndProcess(const figure& f) {
  Result<Banner> laidOut = layout(f);
  if (!laidOut) {
    // Only invalid input, which a strict figure can cause, has its own exit; other failures panic
    // with their message.
    if (laidOut.error().kind == ErrorKind::kInvalidInput) process::exitInvalidInput();
    process::panic(laidOut.error().message);
  }
  return std::move(laidOut).value();
}

std::vector<std::string> figure::Slicify() const {
  const Banner rows = layoutOrEndProcess(*this);
  std::vector<std::string> result;
  result.reserve(rows.size());
  // Each row is copied into its own string, since the banner holding the text ends with this call.
  for (std::size_t i = 0; i < rows.size(); ++i) result.emplace_back(rows.row(i));
  return result;
}

}  // namespace banner
