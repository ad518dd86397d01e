// troff source for groff: no-fill mode in the Courier family, every character that troff would read
// as markup or draw as another glyph escaped, colours defined as they first appear.
#include <algorithm>

#include "colour_match.h"
#include "utf8.h"
#include "writers.h"

namespace banner::output {
namespace {

// groff's eight colours of terminal devices (what grotty can show), by ANSI digit.
constexpr Rgb kTerminalColours[] = {{0x00, 0x00, 0x00}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00},
                                    {0xFF, 0xFF, 0x00}, {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF},
                                    {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF}};

void appendColourName(std::string& out, Rgb value) {
  out += "banner.";
  appendHex(out, value);
}

// Defines a colour: its own value on a typesetter, the nearest of the terminal's eight on nroff
// devices (which show no others).
void defineColour(std::string& out, Colour colour) {
  const Rgb value = shownRgb(colour, kPageForeground);
  const Rgb terminal = kTerminalColours[ansiDigit(asPaletteColour(colour))];
  out += ".ie n .defcolor ";
  appendColourName(out, value);
  out += " rgb #";
  appendHex(out, terminal);
  out += "\n.el .defcolor ";
  appendColourName(out, value);
  out += " rgb #";
  appendHex(out, value);
  out.push_back('\n');
}

// troff's escape for a code point beyond ASCII, U+FFFD for what is not a character.
void appendUnicodeEscape(std::string& out, char32_t c) {
  if (!isScalar(c) || isRawByte(c) || c < 0x20 || (c >= 0x7F && c < 0xA0)) {
    c = text::kReplacementChar;
  }
  static constexpr char kDigits[] = "0123456789ABCDEF";
  char digits[8];
  std::size_t count = 0;
  for (char32_t rest = c; rest != 0 || count < 4; rest >>= 4) digits[count++] = kDigits[rest & 15];
  out += "\\[u";
  while (count > 0) out.push_back(digits[--count]);
  out.push_back(']');
}

// A character as troff input: ASCII that troff reads as markup, or that groff's devices draw as
// typographic quotes, hyphens and accents, as the glyph of the ASCII character itself.
void appendTroffCharacter(std::string& out, char32_t c, bool rowStart) {
  switch (c) {
    case U'\\':
      out += "\\(rs";
      return;
    case U'-':
      out += "\\[u002D]";  // a terminal's hyphen-minus; a typesetter's minus (see the head)
      return;
    case U'\'':
      out += "\\(aq";
      return;
    case U'`':
      out += "\\(ga";
      return;
    case U'^':
      out += "\\(ha";
      return;
    case U'~':
      out += "\\(ti";
      return;
    case U'.':
      // A row that starts with a dot would be a request.
      out += rowStart ? "\\&." : ".";
      return;
    default:
      if (c >= 0x20 && c < 0x7F) {
        out.push_back(static_cast<char>(c));
      } else {
        appendUnicodeEscape(out, c);
      }
  }
}

std::string_view fontOf(Attribute attributes) noexcept {
  const bool bold = has(attributes, Attribute::kBold);
  const bool italic = has(attributes, Attribute::kItalic);
  return bold && italic ? "\\f[BI]" : bold ? "\\f[B]" : italic ? "\\f[I]" : "\\f[R]";
}

}  // namespace

void writeTroffHead(std::string& out, std::string_view title) {
  out += ".\\\" ";
  // ASCII alone: groff reads its input as Latin-1, and a line feed would end the comment.
  for (const char c : title.empty() ? std::string_view("banner") : title) {
    const auto byte = static_cast<unsigned char>(c);
    out.push_back(byte < 0x20 || byte >= 0x7F ? '?' : c);
  }
  out +=
      "\n"
      ".nf\n"
      ".fam C\n"
      // Courier has no glyph of that name on typesetters: there it is the minus, of the same width.
      ".if t .char \\[u002D] \\-\n";
}

void writeTroffRows(const Canvas& canvas, std::string& out, std::vector<Rgb>& named) {
  for (std::size_t y = 0; y < canvas.height(); ++y) {
    const std::span<const Cell> row = canvas.row(y).first(canvas.rowWidth(y));
    for (const Cell& cell : row) {
      if (cell.foreground.isDefault() || cell.isContinuation()) continue;
      const Rgb value = shownRgb(cell.foreground, kPageForeground);
      if (std::find(named.begin(), named.end(), value) != named.end()) continue;
      defineColour(out, cell.foreground);
      named.push_back(value);
    }
    Colour colour;
    Attribute attributes = Attribute::kNone;
    bool rowStart = true;
    for (const Cell& cell : row) {
      if (cell.isContinuation()) continue;
      if (cell.foreground != colour) {
        colour = cell.foreground;
        out += "\\m[";
        if (colour.isDefault()) {
          out += "default";
        } else {
          appendColourName(out, shownRgb(colour, kPageForeground));
        }
        out.push_back(']');
      }
      if (cell.attributes != attributes) {
        attributes = cell.attributes;
        out += fontOf(attributes);
      }
      appendTroffCharacter(out, cell.character, rowStart);
      for (const char32_t mark : canvas.marks(cell)) appendUnicodeEscape(out, mark);
      rowStart = false;
    }
    if (!colour.isDefault()) out += "\\m[default]";
    if (attributes != Attribute::kNone) out += "\\f[R]";
    out.push_back('\n');
  }
}

void writeTroffEnd(std::string& out) {
  out +=
      ".if t .rchar \\[u002D]\n"
      ".fam\n"
      ".fi\n";
}

}  // namespace banner::output
