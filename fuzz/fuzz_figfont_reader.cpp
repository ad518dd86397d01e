// Fuzz target: the engine's font reader on arbitrary bytes, both ways and keeping the bytes, then
// layout with the font it read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "banner/figfont.h"
#include "banner/render.h"
#include "figfont_access.h"
#include "figfont_reader.h"
#include "join_path.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

// What every font the reader accepts must satisfy for layout to be safe: what
// its storage promises (see FigFont), read where the reader keeps it.
void checkFont(const banner::FigFont& font) {
  const banner::detail::FigFontAccess::Storage& storage =
      banner::detail::FigFontAccess::storage(font);
  const int height = font.header.height;
  // A font read at run time shows the tables it owns, whole.
  require(storage.owned != nullptr && storage.glyphs.data() == storage.owned->glyphs.data() &&
          storage.rowSpans.size() == storage.owned->rowSpans.size() &&
          storage.asciiCells.size() == storage.owned->asciiCells.size() &&
          storage.cells.size() == storage.owned->cells.size());
  require(height >= 1 && height <= banner::kMaxFigFontHeight);
  require(font.height() == static_cast<std::size_t>(height));
  require(storage.latin1Index.size() == 256);
  for (std::size_t i = 0; i < storage.glyphs.size(); ++i) {
    const banner::Glyph& glyph = storage.glyphs[i];
    if (i > 0) require(storage.glyphs[i - 1].code < glyph.code);
    require(glyph.firstRow + static_cast<std::size_t>(height) <= storage.rowSpans.size());
    for (int r = 0; r < height; ++r) {
      const banner::FigFont::RowSpan span =
          storage.rowSpans[glyph.firstRow + static_cast<std::size_t>(r)];
      require(std::size_t{span.offset} + span.length <= font.cells().size());
      require(span.leadingBlanks <= span.length && span.trailingBlanks <= span.length);
    }
    require(glyph.width == storage.rowSpans[glyph.firstRow].length);
  }
  // The bytes, when kept, are the cells and their padding, and the characters are
  // then made from them.
  if (!storage.asciiCells.empty()) {
    require(font.hasAsciiCells() && storage.cells.empty());
    const std::u32string_view cells = font.cells();
    require(storage.asciiCells.size() == cells.size() + banner::FigFont::kAsciiCellsPadding);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      require(storage.asciiCells[i] < 0x80 && storage.asciiCells[i] == cells[i]);
    }
    for (std::size_t i = cells.size(); i < storage.asciiCells.size(); ++i) {
      require(storage.asciiCells[i] == u8'\0');
    }
  }
}

// The reader's fast way through plain text reads as its line-by-line way does.
void requireSameReading(std::string_view bytes, const banner::Result<banner::FigFont>& fast) {
  const banner::Result<banner::FigFont> plain =
      banner::detail::readFigFontText("fuzz", bytes, {}, banner::detail::RowScan::kPlain);
  require(fast.ok() == plain.ok());
  if (!fast.ok()) {
    require(fast.error().message == plain.error().message);
    return;
  }
  const auto& a = banner::detail::FigFontAccess::storage(*fast);
  const auto& b = banner::detail::FigFontAccess::storage(*plain);
  require(fast->comments == plain->comments && a.height == b.height && a.cells == b.cells &&
          a.asciiCells == b.asciiCells && std::ranges::equal(a.latin1Index, b.latin1Index));
  require(a.glyphs.size() == b.glyphs.size());
  for (std::size_t i = 0; i < a.glyphs.size(); ++i) {
    require(a.glyphs[i].code == b.glyphs[i].code && a.glyphs[i].firstRow == b.glyphs[i].firstRow &&
            a.glyphs[i].width == b.glyphs[i].width);
  }
  require(a.rowSpans.size() == b.rowSpans.size());
  require(a.rowSpans.empty() ||
          std::memcmp(a.rowSpans.data(), b.rowSpans.data(),
                      a.rowSpans.size() * sizeof(banner::FigFont::RowSpan)) == 0);
}

// renderText gives render's rows, each ended by a line feed.
void renderBoth(std::string_view text, const banner::FigFont& font,
                const banner::RenderOptions& options) {
  const banner::Result<std::vector<std::string>> rows = banner::render(text, font, options);
  require(rows.ok());
  std::string joined;
  for (const std::string& row : *rows) joined += row + "\n";
  const banner::Result<std::string> rendered = banner::renderText(text, font, options);
  require(rendered.ok() && *rendered == joined);
}

// The prepared join gives the rows of the general join alone.
void renderByBothJoins(std::u32string_view text, const banner::FigFont& font,
                       const banner::RenderOptions& options) {
  const banner::Result<std::vector<std::string>> prepared =
      banner::renderWithJoin(banner::JoinPath::kPreparedWhereItApplies, text, font, options);
  const banner::Result<std::vector<std::string>> general =
      banner::renderWithJoin(banner::JoinPath::kGeneralOnly, text, font, options);
  require(prepared.ok() == general.ok());
  if (prepared.ok()) require(*prepared == *general);
}

// A font kept as bytes gives the rows it gives kept as characters, on a text long
// enough to wrap many times (each way of undoing to a word's end is run).
void renderAsBytesAndCharacters(const banner::FigFont& font, banner::RenderOptions options) {
  // (Wrapped, so that a hostile font's rows stay short: this runs for every input.)
  if (!font.hasAsciiCells()) return;
  banner::FigFont wide = font;
  banner::detail::FigFontAccess::keepCharactersOnly(wide);
  std::string text;
  while (text.size() < 320) text += "Hi there, fuzz! ab cd _|/\\ ";
  options.width = 30;
  const banner::Result<std::vector<std::string>> bytes = banner::render(text, font, options);
  const banner::Result<std::vector<std::string>> chars = banner::render(text, wide, options);
  require(bytes.ok() == chars.ok());
  if (bytes.ok()) require(*bytes == *chars);
}

// A font that keeps the text as its cells is as sound, and draws the same rows; so does a copy of
// it once it is gone.
void requireSameKeptFont(std::string_view bytes, const banner::Result<banner::FigFont>& read) {
  const banner::Result<banner::FigFont> kept = [&]() -> banner::Result<banner::FigFont> {
    banner::Result<banner::FigFont> original = banner::detail::readFigFontText(
        "fuzz", std::u8string(bytes.begin(), bytes.end()), {}, banner::detail::RowScan::kFast);
    if (!original) return original;
    banner::FigFont copy = *original;
    return copy;
  }();
  require(kept.ok() == read.ok());
  if (!kept.ok()) {
    require(kept.error().message == read.error().message);
    return;
  }
  checkFont(*kept);
  banner::RenderOptions options;
  options.width = 30;
  const std::string_view text = "Hi there, fuzz! ab cd _|/\\ ][ A";
  const banner::Result<std::vector<std::string>> a = banner::render(text, *kept, options);
  const banner::Result<std::vector<std::string>> b = banner::render(text, *read, options);
  require(a.ok() == b.ok());
  if (a.ok()) require(*a == *b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const banner::Result<banner::FigFont> font = banner::readFigFont("fuzz", bytes);
  requireSameReading(bytes, font);
  requireSameKeptFont(bytes, font);
  if (!font) {
    require(!font.error().message.empty());
    return 0;
  }
  checkFont(*font);
  // Lay out with it: narrow widths make every wrap path run, right to left too.
  banner::RenderOptions options;
  options.width = 12;
  renderBoth("Hi there, fuzz!\nA", *font, options);
  renderByBothJoins(U"Hi there, fuzz! ab  cd _|/\\ ][ A", *font, options);
  options.direction = banner::Direction::kRightToLeft;
  options.horizontal = banner::HorizontalLayout::kUniversalSmushing;
  options.vertical = banner::VerticalLayout::kCustomRules;
  options.verticalRules = 31;
  renderBoth("ab cd\n_|", *font, options);
  renderByBothJoins(U"ab cd  ef _|/\\ >< gh", *font, options);
  renderAsBytesAndCharacters(*font, banner::RenderOptions{});
  // Wrapped many times, so that each way of going back to a word's end is run both ways.
  std::u32string longText;
  while (longText.size() < 320) longText += U"Hi there, fuzz! ab cd _|/\\ ";
  banner::RenderOptions wrapped;
  wrapped.width = 30;
  renderByBothJoins(longText, *font, wrapped);
  return 0;
}
