// The font record and its loading: store key, header attributes, glyph collection.
#include "banner/font.h"

#include <algorithm>
#include <new>

#include "banner/bindata.h"
#include "figlet-parser.h"
#include "line_reader.h"
#include "out_of_memory.h"
#include "process.h"
#include "text.h"

namespace banner {

GlyphTable::Writer GlyphTable::beginWriting(std::size_t maxRows, std::size_t maxGlyphs) {
  const std::size_t rowsBefore = rows_.size();
  const std::size_t glyphsBefore = glyphFirstRow_.size();
  rows_.resize(rowsBefore + maxRows);
  glyphFirstRow_.resize(glyphsBefore + maxGlyphs);
  Writer writer;
  writer.rows_ = rows_.data();
  writer.row_ = rows_.data() + rowsBefore;
  writer.glyphs_ = glyphFirstRow_.data();
  writer.glyph_ = glyphFirstRow_.data() + glyphsBefore;
  return writer;
}

void GlyphTable::endWriting(const Writer& writer) {
  rows_.resize(static_cast<std::size_t>(writer.row_ - writer.rows_));
  glyphFirstRow_.resize(static_cast<std::size_t>(writer.glyph_ - writer.glyphs_));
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
  const std::int64_t height = f.height;
  const auto spaceRows = static_cast<std::size_t>(std::max<std::int64_t>(height, 0));
  // Every line gives at most one row and opens at most one glyph.
  const std::size_t lines = scanner.remainingLinesBound();
  GlyphTable::Writer letters = f.letters.beginWriting(spaceRows + lines, 1 + lines);
  letters.openGlyph();
  letters.appendSpaceRows(spaceRows);
  const char* const text = f.letters.text().data();
  bool collecting = false;  // no row is kept until the first glyph end
  scanner.forEach([&](std::string_view line) {
    const bool glyphEnd = lastCharLine(line, height);
    const std::size_t cutLength = glyphEnd && height > 1 ? 2 : 1;
    if (collecting) {
      letters.appendRow(static_cast<std::size_t>(line.data() - text),
                        line.size() >= 2 ? line.size() - cutLength : 0);
    }
    if (glyphEnd) {
      // The ending line's row stays with the glyph it ends; the new entry starts empty.
      letters.openGlyph();
      collecting = true;
    }
    return true;
  });
  f.letters.endWriting(letters);
}

std::string storeKey(std::string_view name) {
  std::string joined = "fonts/";
  joined += name;
  joined += ".flf";
  return text::cleanRelativePath(joined);
}

}  // namespace

namespace {

Result<font> parseFontText(std::string_view name, std::string fontBytes) {
  font f;
  setName(f, name);
  if (fontBytes.size() >= kMaxFontBytes) {
    return Error{ErrorKind::kTooLarge, "font " + text::quote(f.name) + ": " +
                                           std::to_string(fontBytes.size()) +
                                           " bytes of text are more than a font may have"};
  }
  // Rows are cut from the text, which the table keeps.
  f.letters.adoptText(std::move(fontBytes));
  LineReader scanner(f.letters.text());
  setAttributes(f, scanner);
  if (f.height > kMaxFontHeight) {
    return Error{ErrorKind::kBadFont, "font " + text::quote(f.name) + ": height " +
                                          std::to_string(f.height) + " is more than the " +
                                          std::to_string(kMaxFontHeight) + " rows a font may have"};
  }
  setLetters(f, scanner);
  return f;
}

std::string_view nameOrStandard(std::string_view name) {
  return name.empty() ? std::string_view("standard") : name;
}

}  // namespace

// A failed allocation comes back as an error, never as an exception.
Result<font> parseFont(std::string_view name, std::string fontBytes) {
  try {
    return parseFontText(name, std::move(fontBytes));
  } catch (const std::bad_alloc&) {
    return outOfMemoryError("font ", nameOrStandard(name));
  }
}

Result<font> loadFont(std::string_view name) {
  try {
    Result<std::string> fontBytes = Asset(storeKey(nameOrStandard(name)));
    if (!fontBytes) return std::move(fontBytes).error();
    return parseFont(name, std::move(fontBytes).value());
  } catch (const std::bad_alloc&) {
    return outOfMemoryError("font ", nameOrStandard(name));
  }
}

font newFont(std::string_view name) {
  Result<font> loaded = loadFont(name);
  if (!loaded) process::panic(loaded.error().message);
  return std::move(loaded).value();
}

}  // namespace banner
