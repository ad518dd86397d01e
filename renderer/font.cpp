// The font record and its loading: store key, header attributes, glyph collection.
#include "banner/font.h"

#include <algorithm>

#include "banner/bindata.h"
#include "figlet-parser.h"
#include "line_reader.h"
#include "process.h"
#include "text.h"

namespace banner {

void GlyphTable::adoptText(std::string text, std::size_t rowsHint) {
  text_ = std::move(text);
  rows_.reserve(rowsHint);
  glyphFirstRow_.reserve(rowsHint / 4);
}

void GlyphTable::appendSpaceRows(std::size_t count) {
  rows_.insert(rows_.end(), count, RowSpan{kSpaceRow, 2});
}

bool operator==(const GlyphTable& a, const GlyphTable& b) {
  if (a.size() != b.size() || a.rows_.size() != b.rows_.size()) return false;
  if (a.glyphFirstRow_ != b.glyphFirstRow_) return false;
  for (std::size_t row = 0; row < a.rows_.size(); ++row) {
    if (a.rowText(row) != b.rowText(row)) return false;
  }
  return true;
}

namespace {

void setName(font& f, std::string_view name) { f.name = name.empty() ? "standard" : name; }

// Reads lines up to and including the first that begins with "flf2".
void setAttributes(font& f, LineReader& scanner) {
  while (const std::optional<std::string_view> line = scanner.next()) {
    if (!line->starts_with("flf2")) continue;
    f.height = getHeight(*line);
    f.baseline = getBaseline(*line);
    f.hardblank = getHardblank(*line);
    f.reverse = getReverse(*line);
    return;
  }
}

// Collects every remaining line into the glyph table. Each glyph-end line
// after the first closes the current entry and opens the next one.
void setLetters(font& f, LineReader& scanner) {
  GlyphTable& letters = f.letters;
  letters.openGlyph();
  letters.appendSpaceRows(static_cast<std::size_t>(std::max<std::int64_t>(f.height, 0)));
  const std::int64_t height = f.height;
  std::size_t letterIndex = 0;
  scanner.forEach([&](std::string_view text) {
    const bool glyphEnd = lastCharLine(text, height);
    const std::size_t cutLength = glyphEnd && height > 1 ? 2 : 1;
    if (letterIndex > 0) {
      letters.appendRow(
          std::string_view(text.data(), text.size() >= 2 ? text.size() - cutLength : 0));
    }
    if (glyphEnd) {
      // The ending line's row stays with the glyph it ends; the new entry starts empty.
      letters.openGlyph();
      ++letterIndex;
    }
    return true;
  });
}

std::string storeKey(std::string_view name) {
  std::string joined = "fonts/";
  joined += name;
  joined += ".flf";
  return text::cleanRelativePath(joined);
}

}  // namespace

Result<font> parseFont(std::string_view name, std::string fontBytes) {
  font f;
  setName(f, name);
  if (fontBytes.size() >= kMaxFontBytes) {
    return Error{"font " + text::quote(f.name) + ": " + std::to_string(fontBytes.size()) +
                 " bytes of text are more than a font may have"};
  }
  // Rows are cut from the text, which the table keeps; a row is rarely under eight bytes.
  const std::size_t rowsHint = fontBytes.size() / 8 + 16;
  f.letters.adoptText(std::move(fontBytes), rowsHint);
  LineReader scanner(f.letters.text());
  setAttributes(f, scanner);
  if (f.height > kMaxFontHeight) {
    return Error{"font " + text::quote(f.name) + ": height " + std::to_string(f.height) +
                 " is more than the " + std::to_string(kMaxFontHeight) + " rows a font may have"};
  }
  setLetters(f, scanner);
  return f;
}

Result<font> loadFont(std::string_view name) {
  const std::string_view fontName = name.empty() ? std::string_view("standard") : name;
  Result<std::string> fontBytes = Asset(storeKey(fontName));
  if (!fontBytes) return std::move(fontBytes).error();
  return parseFont(name, std::move(fontBytes).value());
}

font newFont(std::string_view name) {
  Result<font> loaded = loadFont(name);
  if (!loaded) process::panic(loaded.error().message);
  return std::move(loaded).value();
}

}  // namespace banner
