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
#include "lanes.h"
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
  std::size_t glyphs = 0;     // cells that are not blanks
  std::optional<bool> ascii;  // whether all are ASCII, once they are measured
  // The text that holds all the rows, when one does (empty when they lie apart): a row may be read
  // past its end while inside it.
  std::string_view text;
};

// The blanks of a row, or nothing when it holds a byte past ASCII. 16 bytes at a time, the last
// 16 ending at the row's end with the bytes counted before masked off; rows come by the thousand,
// and a byte at a time would cost as much as writing them.
std::optional<std::size_t> asciiBlanks(std::string_view row) noexcept {
  using lanes::Int8x16;
  constexpr std::size_t kLanes = lanes::kByteLanes;
  if (row.size() < kLanes) {
    unsigned char any = 0;
    std::size_t blanks = 0;
    for (const char c : row) {
      any = static_cast<unsigned char>(any | static_cast<unsigned char>(c));
      blanks += c == ' ';
    }
    if (any >= 0x80) return std::nullopt;
    return blanks;
  }
  const Int8x16 blank = lanes::splatByte(' ');
  Int8x16 any{};
  std::size_t blanks = 0;
  lanes::Uint8x16 counts{};  // blanks by lane, summed before any can pass 255
  std::size_t inCounts = 0;
  std::size_t at = 0;
  for (; at + kLanes < row.size(); at += kLanes) {
    const Int8x16 chunk = lanes::loadBytes(row.data() + at);
    any |= chunk;
    // A comparison's lanes are all ones (255) where it holds: taking them away counts one.
    counts -= std::bit_cast<lanes::Uint8x16>(chunk == blank);
    if (++inCounts == 255) {
      blanks += lanes::sumBytes(std::bit_cast<Int8x16>(counts));
      counts = lanes::Uint8x16{};
      inCounts = 0;
    }
  }
  const Int8x16 last = lanes::loadBytes(row.data() + row.size() - kLanes);
  const Int8x16 lane = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  const Int8x16 counted =
      lane < lanes::splatByte(static_cast<unsigned char>(at + kLanes - row.size()));
  any |= last;
  counts -= std::bit_cast<lanes::Uint8x16>((last == blank) & ~counted);
  blanks += lanes::sumBytes(std::bit_cast<Int8x16>(counts));
  if (lanes::byteBits(any < Int8x16{}) != 0) return std::nullopt;  // a byte past ASCII
  return blanks;
}

// Whether the rows are all ASCII, measured unless they are already.
bool measure(AsciiRows& block) noexcept {
  if (block.ascii) return *block.ascii;
  for (const std::string_view row : block.rows) {
    const std::optional<std::size_t> blanks = asciiBlanks(row);
    if (!blanks) return *(block.ascii = false);
    block.width = std::max(block.width, row.size());
    block.glyphs += row.size() - *blanks;
  }
  return *(block.ascii = true);
}

// Splits a text at its newlines into rows (a last newline ends the last row rather than starting
// one) and measures them on the way: 64 bytes at a time, their newlines found as bits, their
// blanks counted and their bytes or'ed together to show one past ASCII. A search for each newline
// and a second pass to measure would cost a tenth of the painting.
void splitText(std::string_view text, AsciiRows& block) {
  using lanes::Int8x16;
  constexpr std::size_t kBlock = 64;
  const Int8x16 newline = lanes::splatByte('\n');
  const Int8x16 blank = lanes::splatByte(' ');
  Int8x16 any{};
  std::size_t blanks = 0;
  std::size_t cells = 0;  // the rows' sizes summed
  std::size_t start = 0;  // of the row being read
  const auto addRow = [&](std::size_t end) {
    block.rows.push_back(text.substr(start, end - start));
    block.width = std::max(block.width, end - start);
    cells += end - start;
  };
  const auto scan = [&](const char* bytes, std::size_t at) {
    std::uint64_t ends = 0;
    lanes::Uint8x16 counts{};
    for (std::size_t part = 0; part < kBlock; part += lanes::kByteLanes) {
      const Int8x16 chunk = lanes::loadBytes(bytes + part);
      any |= chunk;
      // A comparison's lanes are all ones (255) where it holds: taking them away counts one.
      counts -= std::bit_cast<lanes::Uint8x16>(chunk == blank);
      ends |= std::uint64_t{lanes::byteBits(chunk == newline)} << part;
    }
    blanks += lanes::sumBytes(std::bit_cast<Int8x16>(counts));
    while (ends != 0) {
      const std::size_t end = at + static_cast<unsigned>(std::countr_zero(ends));
      ends &= ends - 1;
      addRow(end);
      start = end + 1;
    }
  };
  std::size_t at = 0;
  for (; text.size() - at >= kBlock; at += kBlock) scan(text.data() + at, at);
  // The last bytes padded with zeros, which are neither newlines nor blanks.
  std::array<char, kBlock> last{};
  if (at < text.size()) std::memcpy(last.data(), text.data() + at, text.size() - at);
  scan(last.data(), at);
  if (start < text.size()) addRow(text.size());
  block.glyphs = cells - blanks;
  block.ascii = lanes::byteBits(any < Int8x16{}) == 0;
}

// Writes painted rows as output::writeUtf8 writes the canvas they make: each row padded to the
// block's width, a code where the colour changes, a reset before a blank and at the end.
//
// The codes' places are worked out 64 cells at a time from a mask of the glyph cells (a code
// before a glyph after a blank or where the paint's colour changes, a reset before a blank after
// a glyph), and the characters between them are copied 16 bytes at a time: a cell at a time, the
// stores would bound the speed, and branches on the cells would be mispredicted, blanks and
// glyphs alternating as often as they do. A banner has about one code for every two cells, so
// each instruction of the loop over them counts.
template <Paint paint>
void writePainted(const AsciiRows& block, std::string_view lineEnd, std::string& out) {
  using lanes::Int8x16;
  // The codes, each in an entry of 32 bytes: the code, copied as 16 bytes whole (a call of memcpy
  // for each would cost more than the copy), then its size. A cell names its code by the entry's
  // place, which fits a byte, so that the loop below finds it without a multiplication. They are
  // made by the writer of canvases so that both write the same.
  constexpr std::size_t kChunk = 16;
  constexpr std::size_t kEntry = 32;
  constexpr std::size_t kReset = 0;  // the reset's place; a colour's follow
  const std::span<const PaletteColour> colours =
      paint == Paint::kRainbow ? std::span<const PaletteColour>(output::kRainbowColours)
                               : output::kMetalColours;
  alignas(kEntry) std::array<char, 8 * kEntry> codes{};
  static_assert((std::size(output::kRainbowColours) + 1) * kEntry <= 256);
  const auto setCode = [&codes](std::size_t place, std::string_view code) {
    std::memcpy(codes.data() + place, code.data(), code.size());
    const std::size_t size = code.size();
    std::memcpy(codes.data() + place + kChunk, &size, sizeof size);
  };
  const auto codeSize = [&codes](std::size_t place) {
    std::size_t size;
    std::memcpy(&size, codes.data() + place + kChunk, sizeof size);
    return size;
  };
  setCode(kReset, "\x1b[0m");
  for (std::size_t i = 0; i < colours.size(); ++i) {
    std::string code;
    output::appendSgr(code, {Colour::palette(colours[i]), Colour(), Attribute::kNone},
                      ColourDepth::k16);
    setCode((1 + i) * kEntry, code);
  }
  // The place of each column's code: a rainbow's colour changes every 2 columns, and a row later
  // it is 2 columns on; metal's every 16, and a row later 8 columns on. Row y's codes start at
  // column y * step of this, which repeats after `period` columns.
  constexpr std::size_t shift = paint == Paint::kRainbow ? 1 : 4;
  constexpr std::size_t step = paint == Paint::kRainbow ? 2 : 8;
  const std::size_t period = colours.size() << shift;
  // A row's 64-column words may read up to 64 columns past its width.
  std::vector<std::uint8_t> codeByColumn((block.width / 64 + 1) * 64 + period);
  for (std::size_t i = 0; i < codeByColumn.size(); ++i) {
    codeByColumn[i] = static_cast<std::uint8_t>((1 + (i >> shift) % colours.size()) * kEntry);
  }
  // The reads of 64 cells and the copies of 16 may go 64 bytes past a row's end (what they take
  // there is masked off or written over): a row is read in place while that stays in the text that
  // holds it, and otherwise from a copy.
  constexpr std::size_t kPast = 64;
  std::string copy(block.width + kPast, ' ');
  const auto readable = [&](std::string_view row) {
    if (!block.text.empty() && static_cast<std::size_t>(block.text.data() + block.text.size() -
                                                        row.data()) >= row.size() + kPast) {
      return row.data();
    }
    std::memcpy(copy.data(), row.data(), row.size());
    return static_cast<const char*>(copy.data());
  };
  // Each glyph cell may start a code and end one; each row ends in one; the last chunk copied may
  // reach 16 bytes past what is written. The bound is kept tight: where resize_and_overwrite
  // zero-fills the room first (Clang 14 with libstdc++ 12), that costs a tenth of the painting.
  std::size_t longestCode = 0;
  for (std::size_t i = 1; i <= colours.size(); ++i) {
    longestCode = std::max(longestCode, codeSize(i * kEntry));
  }
  const std::size_t start = out.size();
  const std::size_t bound = block.rows.size() * (block.width + codeSize(kReset) + lineEnd.size()) +
                            block.glyphs * (longestCode + codeSize(kReset)) + 2 * kChunk;
  fillString(out, start + bound, [&](char* data, std::size_t) {
    char* p = data + start;
    const Int8x16 blank = lanes::splatByte(' ');
    std::size_t rowStart = 0;  // y * step % period, for row y
    for (std::size_t y = 0; y < block.rows.size(); ++y) {
      const std::size_t size = block.rows[y].size();
      const char* row = readable(block.rows[y]);
      const std::uint8_t* rowCodes = codeByColumn.data() + rowStart;
      rowStart = rowStart + step == period ? 0 : rowStart + step;
      // The columns where the paint's colour changes: every even one, or every 16th (8 on in odd
      // rows).
      const std::uint64_t changes =
          paint == Paint::kRainbow ? 0x5555555555555555u : 0x0001000100010001u << ((y % 2) * 8);
      const std::uint64_t lastWord =
          size % 64 == 0 ? ~std::uint64_t{0} : (std::uint64_t{1} << (size % 64)) - 1;
      std::uint64_t carry = 0;  // whether the cell before the word's first is a glyph
      // Cell i of the row goes to shifted + i: `shifted` moves on by each code written, so that an
      // event needs no count of where its cells go.
      char* shifted = p;
      std::size_t unwritten = 0;  // the first cell not written yet
      for (std::size_t x = 0; x < size; x += 64) {
        // The word's blanks as bits, and the place of each cell's code, blanks' the reset's: 16
        // cells to an instruction, so that the loop below takes a code in one load.
        const char* word = row + x;
        alignas(kChunk) std::array<std::uint8_t, 64> codeAt;
        std::uint64_t blanks = 0;
        for (std::size_t part = 0; part < 64; part += kChunk) {
          const Int8x16 isBlank = lanes::loadBytes(word + part) == blank;
          blanks |= std::uint64_t{lanes::byteBits(isBlank)} << part;
          lanes::storeBytes(codeAt.data() + part, lanes::loadBytes(rowCodes + x + part) & ~isBlank);
        }
        const std::uint64_t inRow = size - x >= 64 ? ~std::uint64_t{0} : lastWord;
        const std::uint64_t glyphs = ~blanks & inRow;
        const std::uint64_t before = glyphs << 1 | carry;
        carry = glyphs >> 63;
        std::uint64_t events = (glyphs & (~before | changes)) | (~glyphs & before & inRow);
        while (events != 0) {
          // Unsigned, so that it widens to an index without an instruction.
          const auto bit = static_cast<unsigned>(std::countr_zero(events));
          events &= events - 1;
          // The cells since the last event: one chunk nearly always, copied even when there are
          // none.
          const std::size_t at = x + bit;
          std::memcpy(shifted + unwritten, row + unwritten, kChunk);
          if (at - unwritten > kChunk) [[unlikely]] {
            for (std::size_t i = unwritten + kChunk; i < at; i += kChunk)
              std::memcpy(shifted + i, row + i, kChunk);
          }
          unwritten = at;
          const std::size_t code = codeAt[bit];
          std::memcpy(shifted + at, codes.data() + code, kChunk);
          shifted += codeSize(code);
        }
      }
      // The row's last cells, a reset after a glyph, and the blanks up to the block's width.
      for (std::size_t i = unwritten; i < size; i += kChunk)
        std::memcpy(shifted + i, row + i, kChunk);
      p = shifted + size;
      if (size > 0 && row[size - 1] != ' ') {
        std::memcpy(p, codes.data() + kReset, kChunk);
        p += codeSize(kReset);
      }
      const std::size_t padding = block.width - size;
      for (std::size_t i = 0; i < padding; i += kChunk) lanes::storeBytes(p + i, blank);
      p += padding;
      // Both bytes of "\r\n" or "\n" twice, the second then written over: no loop for one byte.
      p[0] = lineEnd.front();
      p[1] = lineEnd.back();
      p += lineEnd.size();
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
    if (options.throughCanvas) {
      // The plain way, which the test of the straight path compares it with.
      for (std::string_view rest = text; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        block.rows.push_back(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
      }
    } else {
      splitText(text, block);
    }
  } catch (const std::bad_alloc&) {
    return Error{ErrorKind::kOutOfMemory, "out of memory for an export"};
  }
  block.text = text;
  return exportBlock(std::move(block), filters, format, options);
}

}  // namespace banner
