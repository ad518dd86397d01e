// The two HTML pages: a <pre> of styled runs (html), and a table of a cell each (html3). Both keep
// the grid: a character that is not ASCII sits in a box one or two columns wide.
#include "colour_match.h"
#include "utf8.h"
#include "writers.h"

namespace banner::output {
namespace {

// What a page writes for a character: U+FFFD for what HTML text cannot hold (control characters,
// raw bytes, values that are not characters).
char32_t pageCharacter(char32_t c) noexcept {
  if (c < 0x20 || (c >= 0x7F && c < 0xA0) || !isScalar(c) || isRawByte(c)) {
    return text::kReplacementChar;
  }
  return c;
}

void appendEscaped(std::string& out, char32_t c) { appendMarkupCharacter(out, pageCharacter(c)); }

void appendEscaped(std::string& out, std::string_view utf8) {
  while (!utf8.empty()) {
    const text::DecodedRune decoded = text::decodeRune(utf8);
    appendEscaped(out, decoded.rune);
    utf8.remove_prefix(decoded.length);
  }
}

std::string_view titleOr(std::string_view title) noexcept {
  return title.empty() ? "banner" : title;
}

// A printable ASCII character alone, which the monospace font draws one column wide.
bool isPlainAscii(const Cell& cell) noexcept {
  return cell.character >= 0x20 && cell.character < 0x7F && cell.marks == 0;
}

bool isWide(std::span<const Cell> row, std::size_t x) noexcept {
  return x + 1 < row.size() && row[x + 1].isContinuation();
}

void appendCss(std::string& out, const Style& style) {
  std::string_view separator;
  if (!style.foreground.isDefault()) {
    out += "color:#";
    appendHex(out, shownRgb(style.foreground, kPageForeground));
    separator = ";";
  }
  if (!style.background.isDefault()) {
    out += separator;
    out += "background-color:#";
    appendHex(out, shownRgb(style.background, kPageBackground));
    separator = ";";
  }
  if (has(style.attributes, Attribute::kBold)) {
    out += separator;
    out += "font-weight:bold";
    separator = ";";
  }
  if (has(style.attributes, Attribute::kItalic)) {
    out += separator;
    out += "font-style:italic";
    separator = ";";
  }
  if (has(style.attributes, Attribute::kUnderline)) {
    out += separator;
    out += "text-decoration:underline";
  }
}

}  // namespace

void writeHtmlHead(std::string& out, std::string_view title) {
  out +=
      "<!DOCTYPE html>\n"
      "<html lang=\"en\">\n"
      "<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<title>";
  appendEscaped(out, titleOr(title));
  out +=
      "</title>\n"
      "<style>\n"
      "body{margin:0;padding:1em;background-color:#000000;color:#aaaaaa}\n"
      "pre{margin:0;font-family:monospace;font-size:16px;line-height:1.2}\n"
      // Characters that are not ASCII may come from another font, of other widths: each sits in
      // a box of its columns, so that the grid holds.
      "pre span.c{display:inline-block;width:1ch}\n"
      "pre span.w{display:inline-block;width:2ch}\n"
      "</style>\n"
      "</head>\n"
      "<body>\n"
      // A line feed right after <pre> is dropped by the parser, so the first row is never lost.
      "<pre>\n";
}

void writeHtmlRows(const Canvas& canvas, std::string& out) {
  for (std::size_t y = 0; y < canvas.height(); ++y) {
    const std::span<const Cell> row = canvas.row(y).first(canvas.rowWidth(y));
    Style current;
    for (std::size_t x = 0; x < row.size(); ++x) {
      const Cell& cell = row[x];
      if (cell.isContinuation()) continue;
      if (cell.style() != current) {
        if (current != Style{}) out += "</span>";
        current = cell.style();
        if (current != Style{}) {
          out += "<span style=\"";
          appendCss(out, current);
          out += "\">";
        }
      }
      if (isPlainAscii(cell)) {
        appendEscaped(out, cell.character);
        continue;
      }
      out += isWide(row, x) ? "<span class=\"w\">" : "<span class=\"c\">";
      appendEscaped(out, cell.character);
      for (const char32_t mark : canvas.marks(cell)) appendEscaped(out, mark);
      out += "</span>";
    }
    if (current != Style{}) out += "</span>";
    out.push_back('\n');
  }
}

void writeHtmlEnd(std::string& out) { out += "</pre>\n</body>\n</html>\n"; }

namespace {

// HTML 3.2 text: entities for the markup characters and the blank, numbers for all beyond ASCII.
void appendHtml3Character(std::string& out, char32_t c) {
  c = pageCharacter(c);
  if (c == U' ') {
    out += "&nbsp;";
  } else if (c >= 0x80) {
    out += "&#";
    appendNumber(out, c);
    out.push_back(';');
  } else {
    appendEscaped(out, c);
  }
}

}  // namespace

void writeHtml3Head(std::string& out, std::string_view title) {
  out +=
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">\n"
      "<html>\n"
      "<head>\n"
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
      "<title>";
  appendEscaped(out, titleOr(title));
  out +=
      "</title>\n"
      "</head>\n"
      "<body bgcolor=\"#000000\" text=\"#aaaaaa\">\n"
      // A cell a column: the table keeps the grid whatever fonts draw the characters.
      "<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\">\n";
}

void writeHtml3Rows(const Canvas& canvas, std::string& out) {
  for (std::size_t y = 0; y < canvas.height(); ++y) {
    const std::span<const Cell> row = canvas.row(y).first(canvas.rowWidth(y));
    out += "<tr>";
    // An empty row keeps its height.
    if (row.empty()) out += "<td><tt><br></tt></td>";
    for (std::size_t x = 0; x < row.size(); ++x) {
      const Cell& cell = row[x];
      if (cell.isContinuation()) continue;
      out += "<td";
      if (!cell.background.isDefault()) {
        out += " bgcolor=\"#";
        appendHex(out, shownRgb(cell.background, kPageBackground));
        out.push_back('"');
      }
      if (isWide(row, x)) out += " colspan=\"2\"";
      out += "><tt>";
      if (!cell.foreground.isDefault()) {
        out += "<font color=\"#";
        appendHex(out, shownRgb(cell.foreground, kPageForeground));
        out += "\">";
      }
      if (has(cell.attributes, Attribute::kBold)) out += "<b>";
      if (has(cell.attributes, Attribute::kItalic)) out += "<i>";
      if (has(cell.attributes, Attribute::kUnderline)) out += "<u>";
      appendHtml3Character(out, cell.character);
      for (const char32_t mark : canvas.marks(cell)) appendHtml3Character(out, mark);
      if (has(cell.attributes, Attribute::kUnderline)) out += "</u>";
      if (has(cell.attributes, Attribute::kItalic)) out += "</i>";
      if (has(cell.attributes, Attribute::kBold)) out += "</b>";
      if (!cell.foreground.isDefault()) out += "</font>";
      out += "</tt></td>";
    }
    out += "</tr>\n";
  }
}

void writeHtml3End(std::string& out) { out += "</table>\n</body>\n</html>\n"; }

}  // namespace banner::output
