// The SVG picture: a background, a rectangle for each run of background colour, and the characters
// of each run placed column by column, so that the grid holds whatever font draws them.
#include "colour_match.h"
#include "utf8.h"
#include "writers.h"

namespace banner::output {
namespace {

// A cell is 12 by 20 units, with text 20 high (a monospace font's advance is about 0.6 of its
// size); the baseline is 16 down.
constexpr std::size_t kCellWidth = 12;
constexpr std::size_t kCellHeight = 20;
constexpr std::size_t kBaseline = 16;

// What XML can hold; U+FFFD for the rest (control characters, raw bytes, U+FFFE, U+FFFF).
char32_t xmlCharacter(char32_t c) noexcept {
  if (c < 0x20 || c == 0xFFFE || c == 0xFFFF || !isScalar(c) || isRawByte(c)) {
    return text::kReplacementChar;
  }
  return c;
}

void appendXml(std::string& out, char32_t c) { appendMarkupCharacter(out, xmlCharacter(c)); }

// A cell that may share a <text> with its neighbours: one UTF-16 unit and no marks, so that one x
// value of the list places it.
bool joinsRun(const Cell& cell) noexcept {
  return cell.marks == 0 && cell.character < 0x10000 && cell.character != U' ' &&
         !cell.isContinuation();
}

void appendTextStyle(std::string& out, const Style& style) {
  out += " fill=\"#";
  appendHex(out, shownRgb(style.foreground, kPageForeground));
  out.push_back('"');
  if (has(style.attributes, Attribute::kBold)) out += " font-weight=\"bold\"";
  if (has(style.attributes, Attribute::kItalic)) out += " font-style=\"italic\"";
  if (has(style.attributes, Attribute::kUnderline)) out += " text-decoration=\"underline\"";
}

void appendBackgrounds(std::span<const Cell> row, std::size_t y, std::string& body) {
  for (std::size_t x = 0; x < row.size();) {
    const Colour background = row[x].background;
    std::size_t end = x + 1;
    while (end < row.size() && row[end].background == background) ++end;
    if (!background.isDefault()) {
      body += "<rect x=\"";
      appendNumber(body, x * kCellWidth);
      body += "\" y=\"";
      appendNumber(body, y * kCellHeight);
      body += "\" width=\"";
      appendNumber(body, (end - x) * kCellWidth);
      body += "\" height=\"";
      appendNumber(body, kCellHeight);
      body += "\" fill=\"#";
      appendHex(body, shownRgb(background, kPageBackground));
      body += "\"/>\n";
    }
    x = end;
  }
}

void appendCharacters(const Canvas& canvas, std::span<const Cell> row, std::size_t y,
                      std::string& body) {
  for (std::size_t x = 0; x < row.size();) {
    const Cell& cell = row[x];
    if (cell.character == U' ' && cell.marks == 0) {
      ++x;
      continue;
    }
    if (cell.isContinuation()) {
      ++x;
      continue;
    }
    // The run: this cell, and the ones after it of its style that can share its <text>.
    std::size_t end = x + 1;
    if (joinsRun(cell)) {
      while (end < row.size() && (row[end].isContinuation() ||
                                  (joinsRun(row[end]) && row[end].style() == cell.style()))) {
        ++end;
      }
    }
    body += "<text x=\"";
    std::string_view separator;
    for (std::size_t i = x; i < end; ++i) {
      if (row[i].isContinuation()) continue;
      body += separator;
      appendNumber(body, i * kCellWidth);
      separator = " ";
    }
    body += "\" y=\"";
    appendNumber(body, y * kCellHeight + kBaseline);
    body.push_back('"');
    appendTextStyle(body, cell.style());
    body.push_back('>');
    for (std::size_t i = x; i < end; ++i) {
      if (row[i].isContinuation()) continue;
      appendXml(body, row[i].character);
      for (const char32_t mark : canvas.marks(row[i])) appendXml(body, mark);
    }
    body += "</text>\n";
    x = end;
  }
}

}  // namespace

void writeSvgShapes(const Canvas& canvas, std::size_t top, std::string& body) {
  for (std::size_t y = 0; y < canvas.height(); ++y) {
    const std::span<const Cell> row = canvas.row(y).first(canvas.rowWidth(y));
    appendBackgrounds(row, top + y, body);
    appendCharacters(canvas, row, top + y, body);
  }
}

void writeSvg(std::string& out, std::string_view title, std::size_t columns, std::size_t rows,
              std::string_view body) {
  const auto dimensions = [&](std::string_view widthName, std::string_view heightName) {
    out += widthName;
    appendNumber(out, columns * kCellWidth);
    out += heightName;
    appendNumber(out, rows * kCellHeight);
  };
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"";
  dimensions(" width=\"", "\" height=\"");
  dimensions("\" viewBox=\"0 0 ", " ");
  out += "\" font-family=\"monospace\" font-size=\"20\">\n<title>";
  if (title.empty()) title = "banner";
  while (!title.empty()) {
    const text::DecodedRune decoded = text::decodeRune(title);
    appendXml(out, decoded.rune);
    title.remove_prefix(decoded.length);
  }
  out += "</title>\n<rect";
  dimensions(" width=\"", "\" height=\"");
  out += "\" fill=\"#";
  appendHex(out, kPageBackground);
  out += "\"/>\n";
  out += body;
  out += "</svg>\n";
}

}  // namespace banner::output
