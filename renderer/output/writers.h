// The exporters' writers, a set for each format, and what they share: a cell's text and numbers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "banner/canvas.h"
#include "banner/colour.h"
#include "banner/exporter.h"

namespace banner::output {

constexpr bool isRawByte(char32_t c) noexcept {
  return c >= kCanvasRawByteBase + 0x80 && c <= kCanvasRawByteBase + 0xFF;
}
// A code point UTF-8 can hold (not a surrogate, not past U+10FFFF).
constexpr bool isScalar(char32_t c) noexcept { return c < 0xD800 || (c > 0xDFFF && c <= 0x10FFFF); }

enum class RawBytes { kKeep, kReplace };

// A character as UTF-8: a raw byte as itself or as U+FFFD, anything else UTF-8 cannot hold as
// U+FFFD.
void appendCharacter(std::string& out, char32_t c, RawBytes raw);
// A character in HTML or XML text: & < > and " as entities, the rest as appendCharacter with
// raw bytes replaced. The caller first maps what its markup cannot hold to U+FFFD.
void appendMarkupCharacter(std::string& out, char32_t c);
// A cell's character and its marks; nothing for a continuation cell.
void appendCellText(std::string& out, const Canvas& canvas, const Cell& cell, RawBytes raw);
void appendNumber(std::string& out, std::size_t n);
// "rrggbb", lower case.
void appendHex(std::string& out, Rgb value);

// The colours the page formats show for the default ones: TOIlet's, a terminal's light grey on
// black.
inline constexpr Rgb kPageForeground{0xAA, 0xAA, 0xAA};
inline constexpr Rgb kPageBackground{0x00, 0x00, 0x00};

// The ANSI code of a style in the utf8 formats ("\x1b[0;1;35;95m"), TOIlet's for palette colours.
void appendSgr(std::string& out, const Style& style, ColourDepth depth);

// Text formats (terminal_writers.cpp): one block each.
void writeText(const Canvas& canvas, std::string& out);
void writeUtf8(const Canvas& canvas, std::string& out, ColourDepth depth, std::string_view lineEnd);
void writeAnsi(const Canvas& canvas, std::string& out);
void writeIrc(const Canvas& canvas, std::string& out);
void writeBbfr(const Canvas& canvas, std::string& out);

// Page formats (html_writers.cpp, svg_writer.cpp, troff_writer.cpp): a head, the rows of each
// block, an end.
void writeHtmlHead(std::string& out, std::string_view title);
void writeHtmlRows(const Canvas& canvas, std::string& out);
void writeHtmlEnd(std::string& out);
void writeHtml3Head(std::string& out, std::string_view title);
void writeHtml3Rows(const Canvas& canvas, std::string& out);
void writeHtml3End(std::string& out);
// The shapes of a block whose first row is row `top` of the picture.
void writeSvgShapes(const Canvas& canvas, std::size_t top, std::string& body);
void writeSvg(std::string& out, std::string_view title, std::size_t columns, std::size_t rows,
              std::string_view body);
void writeTroffHead(std::string& out, std::string_view title);
// `named`: the colours already defined in the document, which grows with the ones this block
// defines.
void writeTroffRows(const Canvas& canvas, std::string& out, std::vector<Rgb>& named);
void writeTroffEnd(std::string& out);

}  // namespace banner::output
