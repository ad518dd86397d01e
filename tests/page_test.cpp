// The output layer's pages in headless Chromium: the html, html3 and svg exports of a few blocks,
// each opened with a script that reports where every character sits and in what colours. The
// pages' text is the plain text of the blocks, every cell sits in its column of the grid, wide
// characters included, and every cell's computed colours are the canvas's.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "banner/canvas.h"
#include "banner/exporter.h"
#include "banner/figfont.h"
#include "banner/filter.h"
#include "banner/font_library.h"
#include "banner/render.h"
#include "banner/store.h"
#include "colour_match.h"
#include "process_runner.h"
#include "utf8.h"
#include "writers.h"

namespace banner {
namespace {

// Draws a few canvases, exports them as one page, lets headless Chromium lay the page out, and
// compares what the browser measured with what the canvases hold. The expected side comes from
// expectedCells and expectedText; the measured side comes from browse, which adds a reporting
// script to the page and parses the lines it leaves in the dumped DOM. Both sides list cells row
// by row from left to right, so the html and html3 tests pair them by index, while the svg test
// pairs them by position. Without Chromium the tests are skipped.
Canvas blockOf(const std::vector<std::string>& rows, std::string_view chain) {
  Result<Canvas> canvas = Canvas::fromRows(rows);
  EXPECT_TRUE(canvas.ok());
  canvas = applyFilters(std::move(*canvas), *parseFilters(chain));
  EXPECT_TRUE(canvas.ok());
  return std::move(*canvas);
}

std::vector<std::string> rendered(std::string_view text, const FigFont& font) {
  RenderOptions options;
  // Without a width limit the text isn't broken over several lines of letters, so the block's
  // shape depends on the font alone.
  options.width = kUnlimitedWidth;
  Result<std::vector<std::string>> rows = render(text, font, options);
  EXPECT_TRUE(rows.ok());
  // A failed rendering is already recorded by the check above; the empty result keeps the error
  // value from being dereferenced.
  return rows.ok() ? *rows : std::vector<std::string>{};
}

// A rainbow in FIGlet's standard, TOIlet's mono9 framed in metal, and cells of every kind: wide,
// drawn from other fonts, markup characters, a mark, true colours on a background.
std::vector<Canvas> blocks() {
  std::vector<Canvas> blocks;
  blocks.push_back(blockOf(rendered("Hi, 42", *builtinFigFont("standard")), "gay"));
  const std::filesystem::path folders[] = {BANNER_TEST_FILES_DIR "/tlf"};
  blocks.push_back(blockOf(rendered("Ok", *loadFigFont("mono9", folders)), "metal:border"));
  // In the first row the two wide characters take columns 0 to 3, the blank is column 4, the line
  // and the block are 5 and 6, and x is 7. The empty third row checks that a row without cells
  // still counts, and the last row has a combining accent that must stay with its e in column 1.
  Canvas mixed = blockOf({"\u65E5\u672C \u2500\u2588x", "a<&>\"b'", "", "ae\u0301b"}, "");
  // Column 7 of row 0 is the x that is already there, so this changes its colours and not the
  // text. The next write likewise repeats the markup characters in columns 1 to 3 of row 1.
  mixed.write(7, 0, "x", {Colour::rgb({0xFF, 0x60, 0x40}), Colour::rgb({0, 0, 0x80})});
  mixed.write(1, 1, "<&>",
              {Colour::palette(PaletteColour::kLightRed), Colour::palette(PaletteColour::kBlue),
               Attribute::kBold});
  blocks.push_back(std::move(mixed));
  return blocks;
}

// One cell as a page should show it.
struct ShownCell {
  // Counted from the top of the first block, not of the cell's own block.
  std::size_t row;
  std::size_t column;
  std::u32string characters;  // the character and its marks
  std::string foreground;     // as getComputedStyle gives it: "rgb(170, 170, 170)"
  std::string background;
};

std::string cssColour(Colour colour, Rgb fallback) {
  // The string has to match getComputedStyle's spelling exactly, a blank after each comma
  // included, because the tests compare colours as text. Blue 0x80 alone reads "rgb(0, 0, 128)".
  const Rgb value = output::shownRgb(colour, fallback);
  return "rgb(" + std::to_string(value.red) + ", " + std::to_string(value.green) + ", " +
         std::to_string(value.blue) + ")";
}

// Every cell of the blocks (to each row's laid-out width), the blocks one under the other.
std::vector<ShownCell> expectedCells(const std::vector<Canvas>& blocks, bool withBlanks) {
  std::vector<ShownCell> cells;
  std::size_t top = 0;
  for (const Canvas& block : blocks) {
    for (std::size_t y = 0; y < block.height(); ++y) {
      for (std::size_t x = 0; x < block.rowWidth(y); ++x) {
        const Cell& cell = block.at(x, y);
        // A wide character is listed once, at its first column: the two in the mixed block give
        // columns 0 and 2. Blanks are left out for the svg test, which expects no character drawn
        // for them.
        if (cell.isContinuation() || (!withBlanks && cell.character == U' ')) continue;
        std::u32string characters(1, cell.character);
        characters += block.marks(cell);
        cells.push_back({top + y, x, characters,
                         cssColour(cell.foreground, output::kPageForeground),
                         cssColour(cell.background, output::kPageBackground)});
      }
    }
    // Moves the next block below this one: after a block of 6 rows, its row 0 becomes row 6 of the
    // page.
    top += block.height();
  }
  return cells;
}

// The plain text of the blocks, a row each.
std::vector<std::u32string> expectedText(const std::vector<Canvas>& blocks) {
  std::vector<std::u32string> rows;
  for (const Canvas& block : blocks) {
    std::string text = exportCanvas(block, ExportFormat::kText);
    std::size_t start = 0;
    while (start < text.size()) {
      // Relies on the exported text ending each row with a newline, which makes end + 1 the start
      // of the next row. An empty row has end equal to start and still adds an empty entry.
      const std::size_t end = text.find('\n', start);
      std::string_view row = std::string_view(text).substr(start, end - start);
      std::u32string decoded;
      while (!row.empty()) {
        // Here text:: means the namespace although a local string has the same name, since a name
        // before :: is looked up only among namespaces and types. The loop needs a length of at
        // least one to come to an end.
        const text::DecodedRune rune = text::decodeRune(row);
        decoded.push_back(rune.rune);
        row.remove_prefix(rune.length);
      }
      rows.push_back(decoded);
      start = end + 1;
    }
  }
  return rows;
}

// What the page's script reports: a line per character, "row|where|codes|foreground|background"
// with `where` a column (html), a left edge in pixels (html3) or "x,y" (svg), and codes the
// character's and its marks' code points joined by "+".
struct Reported {
  // Stays 0 in svg records, whose row is worked out from y instead.
  std::size_t row = 0;
  // Kept as text because its form differs by page. The tests read the leading number with
  // std::stod, which stops at a comma.
  std::string where;
  std::u32string characters;
  std::string foreground;
  std::string background;
};

// The script's own part of each page: it finds the characters, then writes what it found into the
// page, which --dump-dom gives back.
constexpr std::string_view kReport = R"(
function isMark(cp) { return /\p{M}/u.test(String.fromCodePoint(cp)); }
function backgroundOf(el) {
  let bg = getComputedStyle(el).backgroundColor;
  while (bg === 'rgba(0, 0, 0, 0)' && el.parentElement) {
    el = el.parentElement;
    bg = getComputedStyle(el).backgroundColor;
  }
  return bg;
}
function report(records) {
  const out = document.createElement('div');
  out.id = 'report';
  out.textContent = '@@\n' + records.map(r => r.join('|')).join('\n') + '\n@@';
  document.body.appendChild(out);
}
)";

// Ten zeros in a pre of their own give the width of one column, so a left edge can be turned into
// a column number: with columns 8 pixels wide, a character 24 pixels from the left reports "3.00".
// The exported pre is picked before the probe is added, so the probe's text is not walked. Offsets
// count UTF-16 units, so a code point above 0xffff moves on by two. A newline only raises the row,
// and a mark joins the record before it, as in "101+769" for e with an acute accent.
constexpr std::string_view kHtmlScript = R"(
const pre = document.querySelector('pre');
const probe = document.createElement('pre');
probe.textContent = '0000000000';
document.body.appendChild(probe);
const probeRange = document.createRange();
probeRange.selectNodeContents(probe);
const column = probeRange.getBoundingClientRect().width / 10;
const left = pre.getBoundingClientRect().left;
const records = [];
let row = 0, last = null;
const walker = document.createTreeWalker(pre, NodeFilter.SHOW_TEXT);
for (let node = walker.nextNode(); node; node = walker.nextNode()) {
  const text = node.data;
  for (let i = 0; i < text.length;) {
    const cp = text.codePointAt(i), len = cp > 0xffff ? 2 : 1;
    if (cp === 10) { ++row; i += len; continue; }
    if (isMark(cp) && last) { last[2] += '+' + cp; i += len; continue; }
    const range = document.createRange();
    range.setStart(node, i);
    range.setEnd(node, i + len);
    const x = (range.getBoundingClientRect().left - left) / column;
    last = [row, x.toFixed(2), String(cp), getComputedStyle(node.parentElement).color,
            backgroundOf(node.parentElement)];
    records.push(last);
    i += len;
  }
}
report(records);
)";

// Makes one record of a table cell's whole text, so a character and its marks stay together. The
// colour is read from the innermost element inside tt, where nested markup has had its full
// effect; a BR is not entered. No-break spaces are turned back into blanks to match the canvas,
// and a cell without text gives no record, though its table row still counts. Every td needs a tt,
// or the script stops before it reports.
constexpr std::string_view kHtml3Script = R"(
const records = [];
document.querySelectorAll('table tr').forEach((tr, row) => {
  for (const td of tr.cells) {
    let el = td.querySelector('tt');
    while (el.firstElementChild && el.firstElementChild.tagName !== 'BR') el = el.firstElementChild;
    const text = td.textContent.replace(/\u00a0/g, ' ');
    if (text === '') continue;
    const codes = [];
    for (const ch of text) codes.push(ch.codePointAt(0));
    records.push([row, td.getBoundingClientRect().left.toFixed(2) + ',' + td.colSpan,
                  codes.join('+'), getComputedStyle(el).color, backgroundOf(td)]);
  }
});
report(records);
)";

// Reports where each character starts, in the picture's own units, with y on the baseline. Text is
// coloured by fill here, not by color, and has no background of its own, so the rectangles are
// reported too, in document order, with their geometry behind "rect:" and no character codes.
constexpr std::string_view kSvgScript = R"(
const records = [];
for (const t of document.querySelectorAll('svg text')) {
  const s = t.textContent;
  let last = null;
  for (let i = 0; i < s.length;) {
    const cp = s.codePointAt(i), len = cp > 0xffff ? 2 : 1;
    if (isMark(cp) && last) { last[2] += '+' + cp; i += len; continue; }
    const p = t.getStartPositionOfChar(i);
    last = [0, p.x.toFixed(2) + ',' + p.y.toFixed(2), String(cp), getComputedStyle(t).fill, ''];
    records.push(last);
    i += len;
  }
}
for (const r of document.querySelectorAll('svg rect')) {
  const box = [r.x, r.y, r.width, r.height].map(a => a.baseVal.value);
  records.push([0, 'rect:' + box.join(','), '', getComputedStyle(r).fill, '']);
}
report(records);
)";

// Gives an empty list when the markers are missing, which then shows up as a failed comparison in
// the test. The script's source is in the dump as well, but it spells its line breaks as a
// backslash and an n, so only the text it wrote matches the markers with real line breaks.
std::vector<Reported> parseReport(const std::string& dom) {
  std::vector<Reported> records;
  const std::size_t start = dom.find("@@\n");
  const std::size_t end = dom.rfind("\n@@");
  if (start == std::string::npos || end == std::string::npos || end < start) return records;
  std::istringstream lines(dom.substr(start + 3, end - start - 3));
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    while (true) {
      const std::size_t bar = line.find('|', from);
      // At the last field bar is npos, and the very large count makes substr take the rest of the
      // line. Empty fields are kept, so an svg record ending in "|" still has its five.
      fields.push_back(line.substr(from, bar - from));
      if (bar == std::string::npos) break;
      from = bar + 1;
    }
    if (fields.size() != 5) continue;
    Reported r;
    r.row = std::stoul(fields[0]);
    r.where = fields[1];
    std::istringstream codes(fields[2]);
    std::string code;
    // Turns "101+769" into two characters, e and its accent. Sending code points as numbers keeps
    // a "|" or "<" in the text from being taken for a separator or escaped in the dump. An empty
    // field, as rectangles have, leaves the characters empty.
    while (std::getline(codes, code, '+')) {
      if (!code.empty() && std::isdigit(static_cast<unsigned char>(code[0]))) {
        r.characters.push_back(static_cast<char32_t>(std::stoul(code)));
      }
    }
    r.foreground = fields[3];
    r.background = fields[4];
    records.push_back(r);
  }
  return records;
}

// The page opened in headless Chromium with `script` run at its end: the records it reports.
std::vector<Reported> browse(std::string page, std::string_view script) {
  // mkdtemp writes the chosen name over the X's, so this has to be a modifiable array and not a
  // pointer to a literal.
  char folderTemplate[] = "/tmp/banner-pages-XXXXXX";
  const std::string folder = mkdtemp(folderTemplate);
  const std::string markup = "<script>" + std::string(kReport) + std::string(script) + "</script>";
  // The script goes in just before the closing tag, when the content it measures has already been
  // parsed. The page must contain "</body>": with npos as the position, insert throws.
  page.insert(page.rfind("</body>"), markup);
  const std::string file = folder + "/page.html";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the browser opens it.
  std::ofstream(file, std::ios::binary) << page;
  const testing::RunResult dom = testing::dumpDomInChromium(file, folder + "/profile");
  // A check that doesn't return, so the folder, with the browser's profile inside it, is removed
  // after a failed run too.
  EXPECT_EQ(dom.exitCode, 0) << dom.err;
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return parseReport(dom.out);
}

// The shell's command -v ends with status 0 only when it finds the program, so a machine without
// the browser skips the tests and doesn't fail them.
bool haveChromium() { return std::system("command -v chromium >/dev/null 2>&1") == 0; }

std::string shown(const std::u32string& characters) {
  std::string utf8;
  for (const char32_t c : characters) text::appendRune(utf8, c);
  return utf8;
}

// The rows of text the records make, in the order they came.
std::vector<std::u32string> textOf(const std::vector<Reported>& records, std::size_t rows) {
  std::vector<std::u32string> text(rows);
  for (const Reported& r : records) {
    // Records beyond the expected rows are dropped here and left for the comparison of counts to
    // catch. A row without records stays empty, as the mixed block's third row should.
    if (r.row < rows) text[r.row] += r.characters;
  }
  return text;
}

std::string page(ExportFormat format, const std::vector<Canvas>& blocks) {
  // A single exporter takes all the blocks, so they end up in one document; finish comes once,
  // after the last block.
  Exporter exporter(format, {.title = "blocks"});
  std::string out;
  for (const Canvas& block : blocks) exporter.add(block, out);
  exporter.finish(out);
  return out;
}

TEST(PagesInABrowser, HtmlKeepsTheTextTheGridAndTheColours) {
  if (!haveChromium()) GTEST_SKIP() << "no chromium to open the page";
  const std::vector<Canvas> canvases = blocks();
  const std::vector<Reported> records = browse(page(ExportFormat::kHtml, canvases), kHtmlScript);
  const std::vector<ShownCell> expected = expectedCells(canvases, true);
  const std::vector<std::u32string> text = expectedText(canvases);
  EXPECT_EQ(textOf(records, text.size()), text);
  // Has to stop the test when it fails, because the loop reads both lists at the same index.
  ASSERT_EQ(records.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const ShownCell& cell = expected[i];
    SCOPED_TRACE("row " + std::to_string(cell.row) + ", column " + std::to_string(cell.column) +
                 ": " + shown(cell.characters));
    EXPECT_EQ(records[i].row, cell.row);
    // Within a twentieth of a column. The second wide character must report 2.00, so the first has
    // to fill two columns on the page, not just look wide.
    EXPECT_NEAR(std::stod(records[i].where), static_cast<double>(cell.column), 0.05);
    EXPECT_EQ(records[i].characters, cell.characters);
    EXPECT_EQ(records[i].foreground, cell.foreground);
    EXPECT_EQ(records[i].background, cell.background);
  }
}

TEST(PagesInABrowser, Html3KeepsTheTextTheGridAndTheColours) {
  if (!haveChromium()) GTEST_SKIP() << "no chromium to open the page";
  const std::vector<Canvas> canvases = blocks();
  const std::vector<Reported> records = browse(page(ExportFormat::kHtml3, canvases), kHtml3Script);
  const std::vector<ShownCell> expected = expectedCells(canvases, true);
  const std::vector<std::u32string> text = expectedText(canvases);
  EXPECT_EQ(textOf(records, text.size()), text);
  ASSERT_EQ(records.size(), expected.size());
  // A column's cells start at one left edge in every row.
  std::map<std::size_t, double> edges;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const ShownCell& cell = expected[i];
    SCOPED_TRACE("row " + std::to_string(cell.row) + ", column " + std::to_string(cell.column) +
                 ": " + shown(cell.characters));
    EXPECT_EQ(records[i].row, cell.row);
    const double edge = std::stod(records[i].where);
    // emplace keeps the value already stored, so the first row that reaches a column sets its edge
    // and later rows are compared with that, to half a pixel.
    const auto [known, added] = edges.emplace(cell.column, edge);
    EXPECT_NEAR(edge, known->second, 0.5);
    EXPECT_EQ(records[i].characters, cell.characters);
    EXPECT_EQ(records[i].foreground, cell.foreground);
    EXPECT_EQ(records[i].background, cell.background);
  }
  // And the columns go left to right.
  double previous = -1;
  // The map is ordered by column, so each edge has only to be greater than the one before.
  // Starting at -1 allows a first column at the very left, edge 0.
  for (const auto& [column, edge] : edges) {
    EXPECT_GT(edge, previous) << "column " << column;
    previous = edge;
  }
}

TEST(PagesInABrowser, SvgPlacesEveryCharacterInItsCellInItsColours) {
  if (!haveChromium()) GTEST_SKIP() << "no chromium to open the picture";
  const std::vector<Canvas> canvases = blocks();
  std::string picture = page(ExportFormat::kSvg, canvases);
  // Drops whatever precedes the svg element, so that the picture can stand inside the body of an
  // HTML page. That page also supplies the closing body tag that browse looks for.
  picture.erase(0, picture.find("<svg"));
  const std::vector<Reported> records =
      browse("<!DOCTYPE html>\n<html><body style=\"margin:0\">" + picture + "</body></html>\n",
             kSvgScript);
  // Each character at its cell's place: x = 12 columns, y = 20 rows + 16.
  std::map<std::pair<std::size_t, std::size_t>, const Reported*> placed;
  std::vector<Reported> rects;
  for (const Reported& r : records) {
    // Rectangles are set aside first, because std::stod would throw on a text that starts with
    // "rect:".
    if (r.where.rfind("rect:", 0) == 0) {
      rects.push_back(r);
      continue;
    }
    const double x = std::stod(r.where);
    const double y = std::stod(r.where.substr(r.where.find(',') + 1));
    // A character at "36.00,56.00" is in column 36 / 12 = 3 and row (56 - 16) / 20 = 2. The checks
    // that follow reject positions off the grid, which rounding alone would hide.
    const double column = x / 12;
    const double row = (y - 16) / 20;
    ASSERT_NEAR(column, std::round(column), 0.01) << r.where;
    ASSERT_NEAR(row, std::round(row), 0.01) << r.where;
    // Points into records, which is not changed after this. Two characters in the same cell would
    // share one entry, and the comparison of sizes below would then fail.
    placed[{static_cast<std::size_t>(std::lround(row)),
            static_cast<std::size_t>(std::lround(column))}] = &r;
  }
  const std::vector<ShownCell> expected = expectedCells(canvases, false);
  EXPECT_EQ(placed.size(), expected.size());
  // The fill of the last rectangle ("rect:x,y,width,height") under a cell's middle.
  const auto covering = [&](std::size_t row, std::size_t column) {
    std::string fill = "none";
    for (const Reported& rect : rects) {
      double box[4] = {};
      std::sscanf(rect.where.c_str(), "rect:%lf,%lf,%lf,%lf", &box[0], &box[1], &box[2], &box[3]);
      const double cx = static_cast<double>(column) * 12 + 6;
      const double cy = static_cast<double>(row) * 20 + 10;
      if (cx > box[0] && cx < box[0] + box[2] && cy > box[1] && cy < box[1] + box[3]) {
        fill = rect.foreground;
      }
    }
    return fill;
  };
  for (const ShownCell& cell : expected) {
    SCOPED_TRACE("row " + std::to_string(cell.row) + ", column " + std::to_string(cell.column) +
                 ": " + shown(cell.characters));
    const auto found = placed.find({cell.row, cell.column});
    // Stops the test when the cell is missing, since the lines after it dereference the iterator.
    ASSERT_NE(found, placed.end());
    EXPECT_EQ(found->second->characters, cell.characters);
    EXPECT_EQ(found->second->foreground, cell.foreground);
    EXPECT_EQ(covering(cell.row, cell.column), cell.background);
  }
  // The text the picture shows: its characters in their cells, blanks between.
  const std::vector<std::u32string> text = expectedText(canvases);
  std::vector<std::u32string> drawn;
  std::size_t top = 0;
  for (const Canvas& block : canvases) {
    for (std::size_t y = 0; y < block.height(); ++y) {
      std::u32string row;
      for (std::size_t x = 0; x < block.rowWidth(y); ++x) {
        if (block.at(x, y).isContinuation()) continue;
        const auto found = placed.find({top + y, x});
        // Cells without a drawn character become blanks, which restores the spaces the picture
        // leaves out. Continuation cells are skipped above, or a wide character would be followed
        // by a blank that the plain text doesn't have.
        row += found == placed.end() ? std::u32string(U" ") : found->second->characters;
      }
      drawn.push_back(row);
    }
    top += block.height();
  }
  EXPECT_EQ(drawn, text);
}

}  // namespace
}  // namespace banner
