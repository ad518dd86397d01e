// A block of rows through filters into a format in one call: through a canvas, or, for ASCII rows
// in TOIlet's rainbow or metal written as utf8, utf8cr or text, straight from the rows.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "banner/output.h"
#include "canvas_access.h"
#include "paints.h"
#include "string_fill.h"
#include "writers.h"

namespace banner {
namespace {

// What a chain of TOIlet's colour filters comes to: the last one colours every glyph cell.
enum class Paint { kNone, kRainbow, kMetal };

// The chain's paint, when it holds nothing but TOIlet's colour filters.
std::optional<Paint> paintOf(std::span<const Filter> filters) noexcept {
  Paint paint = Paint::kNone;
  for (const Filter& filter : filters) {
    if (filter.kind == FilterKind::kRainbow) {
      paint = Paint::kRainbow;
    } else if (filter.kind == FilterKind::kMetal) {
      paint = Paint::kMetal;
    } else {
      return std::nullopt;
    }
  }
  return paint;
}

// Rows of ASCII: their widths and their glyph cells, which bound what they are written as.
struct AsciiRows {
  std::vector<std::string_view> rows;
  std::size_t width = 0;
  std::size_t glyphs = 0;  // cells that are not blanks
};

bool measure(AsciiRows& block) noexcept {
  for (const std::string_view row : block.rows) {
    unsigned char any = 0;
    std::size_t blanks = 0;
    for (const char c : row) {
      any = static_cast<unsigned char>(any | static_cast<unsigned char>(c));
      blanks += c == ' ';
    }
    if (any >= 0x80) return false;
    block.width = std::max(block.width, row.size());
    block.glyphs += row.size() - blanks;
  }
  return true;
}

// The glyph cells (not blanks) of 8 bytes of ASCII as bits, the first byte's the lowest.
inline std::uint64_t glyphBits(const char* bytes) noexcept {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  // A byte's high bit is set where it differs from a blank (every byte is below 0x80).
  const std::uint64_t differs = word ^ 0x2020202020202020u;
  const std::uint64_t nonZero = ((differs & 0x7F7F7F7F7F7F7F7Fu) + 0x7F7F7F7F7F7F7F7Fu) | differs;
  // The eight high bits gathered into one byte: the product adds no carries between them.
  return ((nonZero & 0x8080808080808080u) >> 7) * 0x0102040810204080u >> 56;
}

// Writes painted rows as output::writeUtf8 writes the canvas they make: each row padded to the
// block's width, a code where the colour changes, a reset before a blank and at the end.
//
// The codes' places are worked out 64 cells at a time from a mask of the glyph cells (a code
// before a glyph after a blank or where the paint's colour changes, a reset before a blank after
// a glyph), and the characters between them are copied 16 bytes at a time: a cell at a time, the
// stores would bound the speed, and branches on the cells would be mispredicted, blanks and
// glyphs alternating as often as they do.
template <Paint paint>
void writePainted(const AsciiRows& block, std::string_view lineEnd, std::string& out) {
  // The codes of the paint's colours and, last, the reset, each in 16 bytes (copied whole: a call
  // of memcpy for each would cost more than the copy), made by the writer of canvases so that
  // both write the same.
  constexpr std::size_t kChunk = 16;
  constexpr std::size_t kReset = 6;
  alignas(kChunk) std::array<std::array<char, kChunk>, 7> codes{};
  std::array<std::size_t, 7> sizes{};
  const std::span<const PaletteColour> colours =
      paint == Paint::kRainbow ? std::span<const PaletteColour>(output::kRainbowColours)
                               : output::kMetalColours;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    std::string code;
    output::appendSgr(code, {Colour::palette(colours[i]), Colour(), Attribute::kNone},
                      ColourDepth::k16);
    std::memcpy(codes[i].data(), code.data(), code.size());
    sizes[i] = code.size();
  }
  std::memcpy(codes[kReset].data(), "\x1b[0m", 4);
  sizes[kReset] = 4;
  // The colour of each column on the first row: a rainbow's colour changes every 2 columns, and
  // a row later it is the next one; metal's every 16, and a row later 8 columns on.
  constexpr std::size_t shift = paint == Paint::kRainbow ? 1 : 4;
  const std::size_t cycle = colours.size();
  std::vector<std::uint8_t> cycled((block.width >> shift) + 8 * cycle + 2);
  for (std::size_t i = 0; i < cycled.size(); ++i) cycled[i] = static_cast<std::uint8_t>(i % cycle);
  // The rows padded to the block's width, one after another, and 64 bytes more: the reads of 64
  // cells and the copies of 16 may go past a row's end (what they take from the next row is
  // masked off or written over).
  const std::size_t stride = block.width;
  std::string cells(block.rows.size() * stride + 64, ' ');
  for (std::size_t y = 0; y < block.rows.size(); ++y) {
    std::memcpy(cells.data() + y * stride, block.rows[y].data(), block.rows[y].size());
  }
  // Each glyph cell may start a code and end one; each row ends in one; the last chunk copied may
  // reach 16 bytes past what is written.
  const std::size_t start = out.size();
  const std::size_t bound = block.rows.size() * (block.width + sizes[kReset] + lineEnd.size()) +
                            block.glyphs * (kChunk + sizes[kReset]) + 2 * kChunk;
  fillString(out, start + bound, [&](char* data, std::size_t) {
    char* p = data + start;
    const std::uint64_t lastWord =
        block.width % 64 == 0 ? ~std::uint64_t{0} : (std::uint64_t{1} << (block.width % 64)) - 1;
    for (std::size_t y = 0; y < block.rows.size(); ++y) {
      const char* row = cells.data() + y * stride;
      const std::uint8_t* colourOf =
          cycled.data() + (paint == Paint::kRainbow ? y % cycle : (y % (2 * cycle)) / 2);
      const std::size_t offset = paint == Paint::kRainbow ? 0 : (y % 2) * 8;
      // The columns where the paint's colour changes: every even one, or every 16th (8 on in odd
      // rows).
      const std::uint64_t changes =
          paint == Paint::kRainbow ? 0x5555555555555555u : 0x0001000100010001u << ((y % 2) * 8);
      std::uint64_t carry = 0;  // whether the cell before the word's first is a glyph
      std::size_t copied = 0;   // the cells written so far
      for (std::size_t x = 0; x < block.width; x += 64) {
        std::uint64_t glyphs = 0;
        for (std::size_t byte = 0; byte < 64; byte += 8)
          glyphs |= glyphBits(row + x + byte) << byte;
        const std::uint64_t inRow = block.width - x >= 64 ? ~std::uint64_t{0} : lastWord;
        glyphs &= inRow;
        const std::uint64_t before = glyphs << 1 | carry;
        carry = glyphs >> 63;
        const std::uint64_t codeAt = glyphs & (~before | changes);
        std::uint64_t events = codeAt | (~glyphs & before & inRow);
        while (events != 0) {
          const auto bit = static_cast<std::size_t>(std::countr_zero(events));
          events &= events - 1;
          const std::size_t at = x + bit;
          // The cells since the last event: one chunk nearly always, copied even when there are
          // none.
          const std::size_t count = at - copied;
          std::memcpy(p, row + copied, kChunk);
          for (std::size_t i = kChunk; i < count; i += kChunk)
            std::memcpy(p + i, row + copied + i, kChunk);
          p += count;
          copied = at;
          // A mask rather than a branch: codes and resets alternate as unpredictably as the cells.
          const std::size_t colour = colourOf[(at + offset) >> shift];
          const std::size_t code = kReset ^ ((colour ^ kReset) & (0 - (codeAt >> bit & 1)));
          std::memcpy(p, codes[code].data(), kChunk);
          p += sizes[code];
        }
      }
      const std::size_t count = block.width - copied;
      for (std::size_t i = 0; i < count; i += kChunk) std::memcpy(p + i, row + copied + i, kChunk);
      p += count;
      if (block.width > 0 && row[block.width - 1] != ' ') {
        std::memcpy(p, codes[kReset].data(), kChunk);
        p += sizes[kReset];
      }
      for (const char c : lineEnd) *p++ = c;
    }
    return static_cast<std::size_t>(p - data);
  });
}

// Whether the rows can be written without a canvas: ASCII, colour filters alone, a format of text
// or utf8, and within what a canvas may hold (past it, the canvas's way gives the refusal).
std::optional<Paint> straightPaint(AsciiRows& block, std::span<const Filter> filters,
                                   ExportFormat format) {
  const std::optional<Paint> paint = paintOf(filters);
  if (!paint || filters.size() > kMaxFilters) return std::nullopt;
  if (format != ExportFormat::kText && format != ExportFormat::kUtf8 &&
      format != ExportFormat::kUtf8Cr) {
    return std::nullopt;
  }
  if (!measure(block) || output::checkCanvasSize(block.width, block.rows.size())) {
    return std::nullopt;
  }
  return paint;
}

void writeStraight(const AsciiRows& block, Paint paint, ExportFormat format, std::string& out) {
  if (format == ExportFormat::kText) {
    for (const std::string_view row : block.rows) {
      out += row;
      out.push_back('\n');
    }
    return;
  }
  const std::string_view lineEnd = format == ExportFormat::kUtf8 ? "\n" : "\r\n";
  if (paint == Paint::kNone) {
    for (const std::string_view row : block.rows) {
      out += row;
      out.append(block.width - row.size(), ' ');
      out += lineEnd;
    }
    return;
  }
  if (paint == Paint::kRainbow) {
    writePainted<Paint::kRainbow>(block, lineEnd, out);
  } else {
    writePainted<Paint::kMetal>(block, lineEnd, out);
  }
}

Result<std::string> exportBlock(AsciiRows block, std::span<const Filter> filters,
                                ExportFormat format, const ExportOptions& options) {
  try {
    if (!options.throughCanvas) {
      if (const std::optional<Paint> paint = straightPaint(block, filters, format)) {
        std::string out;
        writeStraight(block, *paint, format, out);
        return out;
      }
    }
    Result<Canvas> canvas = Canvas::fromRows(std::span<const std::string_view>(block.rows));
    if (!canvas) return std::move(canvas).error();
    canvas = applyFilters(std::move(*canvas), filters);
    if (!canvas) return std::move(canvas).error();
    return exportCanvas(*canvas, format, options);
  } catch (const std::bad_alloc&) {
    return Error{ErrorKind::kOutOfMemory, "out of memory for an export"};
  }
}

}  // namespace

Result<std::string> exportRows(std::span<const std::string> rows, std::span<const Filter> filters,
                               ExportFormat format, const ExportOptions& options) {
  AsciiRows block;
  try {
    block.rows.assign(rows.begin(), rows.end());
  } catch (const std::bad_alloc&) {
    return Error{ErrorKind::kOutOfMemory, "out of memory for an export"};
  }
  return exportBlock(std::move(block), filters, format, options);
}

Result<std::string> exportText(std::string_view text, std::span<const Filter> filters,
                               ExportFormat format, const ExportOptions& options) {
  AsciiRows block;
  try {
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      block.rows.push_back(text.substr(0, end));
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
  } catch (const std::bad_alloc&) {
    return Error{ErrorKind::kOutOfMemory, "out of memory for an export"};
  }
  return exportBlock(std::move(block), filters, format, options);
}

}  // namespace banner
