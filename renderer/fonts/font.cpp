// The font reader: header attributes, glyph collection, the character map and the glyph table.
#include "banner/font.h"

#include <algorithm>
#include <new>

#include "banner/quoting.h"
#include "figlet_parser.h"
#include "glyph_table_builder.h"
#include "line_reader.h"
#include "out_of_memory.h"

namespace banner {

GlyphTable::GlyphTable() noexcept = default;
GlyphTable::GlyphTable(GlyphTable&& other) noexcept = default;
GlyphTable& GlyphTable::operator=(GlyphTable&& other) noexcept = default;
GlyphTable::~GlyphTable() = default;

GlyphTable::GlyphTable(const GlyphTable& other)
    : text_(other.text_),
      rows_(std::make_unique_for_overwrite<detail::RowSpan[]>(other.rowCount_)),
      rowCount_(other.rowCount_),
      glyphFirstRow_(std::make_unique_for_overwrite<std::uint32_t[]>(other.glyphCount_)),
      glyphCount_(other.glyphCount_) {
  std::copy_n(other.rows_.get(), rowCount_, rows_.get());
  std::copy_n(other.glyphFirstRow_.get(), glyphCount_, glyphFirstRow_.get());
}

GlyphTable& GlyphTable::operator=(const GlyphTable& other) {
  if (this != &other) *this = GlyphTable(other);
  return *this;
}

std::string_view GlyphTable::rowText(std::size_t row) const noexcept {
  const detail::RowSpan span = rows_[row];
  if (span.offset == detail::kSpaceRow) return "  ";
  return std::string_view(text_.data() + span.offset, span.length);
}

bool operator==(const GlyphTable& a, const GlyphTable& b) {
  if (a.glyphCount_ != b.glyphCount_ || a.rowCount_ != b.rowCount_) return false;
  if (!std::equal(a.glyphFirstRow_.get(), a.glyphFirstRow_.get() + a.glyphCount_,
                  b.glyphFirstRow_.get())) {
    return false;
  }
  for (std::size_t row = 0; row < a.rowCount_; ++row) {
    if (a.rowText(row) != b.rowText(row)) return false;
  }
  return true;
}

namespace detail {

GlyphWriter GlyphTableBuilder::beginWriting(GlyphTable& table, std::size_t maxRows,
                                            std::size_t maxGlyphs) {
  table.rows_ = std::make_unique_for_overwrite<RowSpan[]>(maxRows);
  table.glyphFirstRow_ = std::make_unique_for_overwrite<std::uint32_t[]>(maxGlyphs);
  table.rowCount_ = 0;
  table.glyphCount_ = 0;
  GlyphWriter writer;
  writer.rows_ = writer.row_ = table.rows_.get();
  writer.glyphs_ = writer.glyph_ = table.glyphFirstRow_.get();
  return writer;
}

void GlyphTableBuilder::endWriting(GlyphTable& table, const GlyphWriter& writer) noexcept {
  table.rowCount_ = static_cast<std::size_t>(writer.row_ - writer.rows_);
  table.glyphCount_ = static_cast<std::size_t>(writer.glyph_ - writer.glyphs_);
}

}  // namespace detail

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
  detail::GlyphWriter letters =
      detail::GlyphTableBuilder::beginWriting(f.letters, spaceRows + lines, 1 + lines);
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
  detail::GlyphTableBuilder::endWriting(f.letters, letters);
}

// Printable ASCII reaches the entries in file order: " " is the built-in space, 0.
void setCharacters(font& f) {
  constexpr char32_t kFirstPrintable = ' ';
  constexpr std::size_t kPrintableCount = '~' - ' ' + 1;
  f.characters.addRun({kFirstPrintable, 0, std::min(kPrintableCount, f.letters.size())});
}

Result<font> parseFontText(std::string_view name, std::string fontBytes) {
  font f;
  setName(f, name);
  if (fontBytes.size() >= kMaxFontBytes) {
    return Error{ErrorKind::kTooLarge, "font " + text::quote(f.name) + ": " +
                                           std::to_string(fontBytes.size()) +
                                           " bytes of text are more than a font may have"};
  }
  // Rows are cut from the text, which the table keeps.
  detail::GlyphTableBuilder::adoptText(f.letters, std::move(fontBytes));
  LineReader scanner(f.letters.text());
  setAttributes(f, scanner);
  if (f.height > kMaxFontHeight) {
    return Error{ErrorKind::kBadFont, "font " + text::quote(f.name) + ": height " +
                                          std::to_string(f.height) + " is more than the " +
                                          std::to_string(kMaxFontHeight) + " rows a font may have"};
  }
  setLetters(f, scanner);
  setCharacters(f);
  return f;
}

}  // namespace

// A failed allocation comes back as an error, never as an exception.
Result<font> parseFont(std::string_view name, std::string fontBytes) {
  try {
    return parseFontText(name, std::move(fontBytes));
  } catch (const std::bad_alloc&) {
    return outOfMemoryError("font ", name.empty() ? std::string_view("standard") : name);
  }
}

}  // namespace banner
