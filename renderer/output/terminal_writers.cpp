// The text formats: plain text, UTF-8 and CP437 with ANSI colour codes, IRC and BBCode, each byte
// for byte what TOIlet 0.3 writes for the same canvas (plain text aside, which is the engine's).
#include <algorithm>
#include <array>
#include <charconv>

#include "colour_match.h"
#include "cp437.h"
#include "utf8.h"
#include "writers.h"

namespace banner::output {

void appendCharacter(std::string& out, char32_t c, RawBytes raw) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (isRawByte(c) && raw == RawBytes::kKeep) {
    out.push_back(static_cast<char>(static_cast<unsigned char>(c - kCanvasRawByteBase)));
  } else {
    text::appendRune(out, isScalar(c) ? c : text::kReplacementChar);
  }
}

void appendMarkupCharacter(std::string& out, char32_t c) {
  switch (c) {
    case U'&':
      out += "&amp;";
      return;
    case U'<':
      out += "&lt;";
      return;
    case U'>':
      out += "&gt;";
      return;
    case U'"':
      out += "&quot;";
      return;
    default:
      appendCharacter(out, c, RawBytes::kReplace);
  }
}

void appendCellText(std::string& out, const Canvas& canvas, const Cell& cell, RawBytes raw) {
  if (cell.isContinuation()) return;
  appendCharacter(out, cell.character, raw);
  if (cell.marks == 0) return;
  for (const char32_t mark : canvas.marks(cell)) appendCharacter(out, mark, raw);
}

void appendNumber(std::string& out, std::size_t n) {
  std::array<char, 24> digits{};
  const std::to_chars_result end = std::to_chars(digits.data(), digits.data() + digits.size(), n);
  out.append(digits.data(), end.ptr);
}

void appendHex(std::string& out, Rgb value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (const std::uint8_t level : {value.red, value.green, value.blue}) {
    out.push_back(kDigits[level >> 4]);
    out.push_back(kDigits[level & 15]);
  }
}

void writeText(const Canvas& canvas, std::string& out) {
  for (std::size_t y = 0; y < canvas.height(); ++y) {
    for (const Cell& cell : canvas.row(y).first(canvas.rowWidth(y))) {
      if (cell.character < 0x80 && cell.marks == 0) {
        out.push_back(static_cast<char>(cell.character));
      } else {
        appendCellText(out, canvas, cell, RawBytes::kKeep);
      }
    }
    out.push_back('\n');
  }
}

namespace {

// ANSI codes of a colour, TOIlet's way: ";3A" or ";1;3A;9A" for a bright one as foreground,
// ";4A" or ";5;4A;10A" as background (5, blink, is how old terminals show a bright background).
void appendAnsiColour(std::string& out, Colour colour, bool background, ColourDepth depth) {
  if (colour.isRgb() && depth != ColourDepth::k16) {
    const Rgb value = colour.rgbValue();
    out += background ? ";48;" : ";38;";
    if (depth == ColourDepth::k256) {
      out += "5;";
      appendNumber(out, static_cast<std::size_t>(nearestXterm256(value)));
    } else {
      out += "2;";
      appendNumber(out, value.red);
      out.push_back(';');
      appendNumber(out, value.green);
      out.push_back(';');
      appendNumber(out, value.blue);
    }
    return;
  }
  const PaletteColour palette = asPaletteColour(colour);
  const char digit = static_cast<char>('0' + ansiDigit(palette));
  if (!isBright(palette)) {
    out += background ? ";4" : ";3";
    out.push_back(digit);
    return;
  }
  out += background ? ";5;4" : ";1;3";
  out.push_back(digit);
  out += background ? ";10" : ";9";
  out.push_back(digit);
}

bool isBrightColour(Colour colour) noexcept {
  return !colour.isDefault() && isBright(asPaletteColour(colour));
}

}  // namespace

void appendSgr(std::string& out, const Style& style, ColourDepth depth) {
  out += "\x1b[0";
  if (!style.foreground.isDefault()) appendAnsiColour(out, style.foreground, false, depth);
  if (!style.background.isDefault()) appendAnsiColour(out, style.background, true, depth);
  // A bright palette foreground has its 1 already.
  const bool brightWritten = depth == ColourDepth::k16 || !style.foreground.isRgb()
                                 ? isBrightColour(style.foreground)
                                 : false;
  if (has(style.attributes, Attribute::kBold) && !brightWritten) out += ";1";
  if (has(style.attributes, Attribute::kItalic)) out += ";3";
  if (has(style.attributes, Attribute::kUnderline)) out += ";4";
  out.push_back('m');
}

constexpr std::string_view kReset = "\x1b[0m";

void writeUtf8(const Canvas& canvas, std::string& out, ColourDepth depth,
               std::string_view lineEnd) {
  for (std::size_t y = 0; y < canvas.height(); ++y) {
    Style current;
    for (const Cell& cell : canvas.row(y)) {
      if (cell.isContinuation()) continue;
      const Style style = cell.style();
      if (style != current) {
        if (style == Style{}) {
          out += kReset;
        } else {
          appendSgr(out, style, depth);
        }
        current = style;
      }
      if (cell.character < 0x80 && cell.marks == 0) {
        out.push_back(static_cast<char>(cell.character));
      } else {
        appendCellText(out, canvas, cell, RawBytes::kKeep);
      }
    }
    if (current != Style{}) out += kReset;
    out += lineEnd;
  }
}

namespace {

// A character's CP437 byte; '?' for what the code page lacks (control characters among them).
char cp437Byte(char32_t c) noexcept {
  if (c >= 0x20 && c < 0x7F) return static_cast<char>(c);
  const auto* end = std::end(kCp437);
  const auto* found = std::lower_bound(
      std::begin(kCp437), end, c,
      [](const Cp437Byte& entry, char32_t wanted) { return entry.character < wanted; });
  return found != end && found->character == c ? static_cast<char>(found->byte) : '?';
}

// The ansi format's code for a cell: every cell has both colours, 37 and 40 for the defaults.
// Italic and underline are left out (the PC's text mode has neither); bold shows as bright.
struct AnsiCode {
  std::array<char, 24> bytes{};
  std::size_t size = 0;

  void add(std::string_view s) noexcept {
    std::copy(s.begin(), s.end(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    size += s.size();
  }
  std::string_view view() const noexcept { return {bytes.data(), size}; }
};

AnsiCode ansiCode(const Style& style) noexcept {
  AnsiCode code;
  code.add("\x1b[0");
  if (isBrightColour(style.background)) code.add(";5");
  if (isBrightColour(style.foreground) || has(style.attributes, Attribute::kBold)) code.add(";1");
  const auto digit = [](Colour colour, char fallback) {
    return colour.isDefault() ? fallback
                              : static_cast<char>('0' + ansiDigit(asPaletteColour(colour)));
  };
  const char parts[] = {
      ';', '3', digit(style.foreground, '7'), ';', '4', digit(style.background, '0'), 'm'};
  code.add(std::string_view(parts, sizeof parts));
  return code;
}

}  // namespace

void writeAnsi(const Canvas& canvas, std::string& out) {
  // 80 columns fill a PC's screen, whose cursor then is on the next line already: TOIlet ends such
  // rows by saving the cursor, a line feed and restoring it, and the colour carries on.
  const bool screenWide = canvas.width() == 80;
  AnsiCode current;
  for (std::size_t y = 0; y < canvas.height(); ++y) {
    if (!screenWide) current = {};
    for (const Cell& cell : canvas.row(y)) {
      const AnsiCode code = ansiCode(cell.style());
      if (code.view() != current.view()) {
        out += code.view();
        current = code;
      }
      // A continuation cell is written too, so that the columns stay those of the canvas.
      out.push_back(cell.isContinuation() ? '?' : cp437Byte(cell.character));
    }
    out += screenWide ? "\x1b[s\n\x1b[u" : "\x1b[0m\r\n";
  }
}

namespace {

// mIRC's number of a colour; -1 for the default.
int mircColour(Colour colour) noexcept {
  static constexpr int kMirc[] = {1, 2, 3, 10, 5, 6, 7, 15, 14, 12, 9, 11, 4, 13, 8, 0};
  return colour.isDefault() ? -1 : kMirc[static_cast<int>(asPaletteColour(colour))];
}

struct IrcAttribute {
  Attribute attribute;
  char toggle;
};
constexpr IrcAttribute kIrcAttributes[] = {
    {Attribute::kBold, '\x02'}, {Attribute::kItalic, '\x1d'}, {Attribute::kUnderline, '\x1f'}};

}  // namespace

void writeIrc(const Canvas& canvas, std::string& out) {
  for (std::size_t y = 0; y < canvas.height(); ++y) {
    int foreground = -1;
    int background = -1;
    Attribute attributes = Attribute::kNone;
    for (const Cell& cell : canvas.row(y)) {
      if (cell.isContinuation()) continue;
      const int f = mircColour(cell.foreground);
      const int b = mircColour(cell.background);
      std::size_t codeStart = out.size();
      bool colourOnlyForeground = false;  // the code ends in \x03N, with no background
      if (f != foreground || b != background) {
        // A colour can only be dropped by a reset (\x0f), which drops the attributes too.
        if (f == -1 || (b == -1 && background != -1)) {
          out.push_back('\x0f');
          attributes = Attribute::kNone;
        }
        if (f != -1 || b != -1) {
          out.push_back('\x03');
          if (f != -1) appendNumber(out, static_cast<std::size_t>(f));
          if (b != -1) {
            out.push_back(',');
            appendNumber(out, static_cast<std::size_t>(b));
          }
          colourOnlyForeground = b == -1;
        }
        foreground = f;
        background = b;
      }
      bool toggled = false;
      for (const IrcAttribute& a : kIrcAttributes) {
        if (has(cell.attributes, a.attribute) != has(attributes, a.attribute)) {
          out.push_back(a.toggle);
          toggled = true;
        }
      }
      attributes = cell.attributes;
      // A digit, or a comma after a foreground alone, would be read as part of the code: two bold
      // toggles keep them apart (TOIlet puts them after any code, a reset alone included).
      const char32_t c = cell.character;
      if (out.size() != codeStart && !toggled &&
          ((c >= U'0' && c <= U'9') || (c == U',' && colourOnlyForeground))) {
        out += "\x02\x02";
      }
      appendCellText(out, canvas, cell, RawBytes::kKeep);
    }
    // An empty line would be dropped by the client.
    if (canvas.width() == 0) out.push_back(' ');
    out += "\r\n";
  }
}

namespace {

struct BbcodeAttribute {
  Attribute attribute;
  std::string_view open;
  std::string_view close;
};
constexpr BbcodeAttribute kBbcodeAttributes[] = {{Attribute::kBold, "[b]", "[/b]"},
                                                 {Attribute::kItalic, "[i]", "[/i]"},
                                                 {Attribute::kUnderline, "[u]", "[/u]"}};

void appendBbcodeColour(std::string& out, std::string_view tag, Rgb value) {
  out += tag;
  appendHex(out, value);
  out.push_back(']');
}

}  // namespace

void writeBbfr(const Canvas& canvas, std::string& out) {
  out += "[font=Courier New]";
  for (std::size_t y = 0; y < canvas.height(); ++y) {
    const std::span<const Cell> row = canvas.row(y);
    for (std::size_t x = 0; x < row.size();) {
      const Style style = row[x].style();
      std::size_t end = x + 1;
      while (end < row.size() && row[end].style() == style) ++end;
      // Blanks are written as underscores, drawn in the background's colour (black for the
      // default) when the run starts with one; [f] is the background.
      const bool background = !style.background.isDefault();
      if (background) appendBbcodeColour(out, "[f=#", shownRgb(style.background, {}));
      bool coloured = true;
      if (row[x].character == U' ') {
        appendBbcodeColour(out, "[c=#", shownRgb(style.background, kPageBackground));
      } else if (!style.foreground.isDefault()) {
        appendBbcodeColour(out, "[c=#", shownRgb(style.foreground, {}));
      } else {
        coloured = false;
      }
      for (const BbcodeAttribute& a : kBbcodeAttributes) {
        if (has(style.attributes, a.attribute)) out += a.open;
      }
      for (std::size_t i = x; i < end; ++i) {
        if (row[i].character == U' ' && row[i].marks == 0) {
          out.push_back('_');
        } else {
          appendCellText(out, canvas, row[i], RawBytes::kKeep);
        }
      }
      for (auto a = std::rbegin(kBbcodeAttributes); a != std::rend(kBbcodeAttributes); ++a) {
        if (has(style.attributes, a->attribute)) out += a->close;
      }
      if (coloured) out += "[/c]";
      if (background) out += "[/f]";
      x = end;
    }
    out.push_back('\n');
  }
  out += "[/font]\n";
}

}  // namespace banner::output
