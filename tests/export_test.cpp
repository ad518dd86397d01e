// The output layer's exporters on small canvases: the text formats byte for byte as TOIlet 0.3
// writes them (the expected bytes are its program's), true colours and attributes, the pages'
// markup, the SVG through an XML parser, and troff through groff.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "banner/exporter.h"
#include "banner/filter.h"
#include "output_fixture.h"
#include "process_runner.h"

namespace banner {
namespace {

using testing::canvasOf;

// Builds small canvases, colours them with filters or direct writes, and compares what the
// exporters make of them. The text formats are checked whole, byte for byte; the HTML and SVG
// pages mostly by the pieces that carry the grid, colours and escapes. One test drives an Exporter
// through several blocks and reuses it after finish, while the others call exportCanvas for a
// single canvas. The SVG and troff output also goes to xmllint and groff, and those checks are
// skipped where the program isn't installed.
Canvas filtered(Canvas canvas, std::string_view chain) {
  Result<Canvas> result = applyFilters(std::move(canvas), *parseFilters(chain));
  EXPECT_TRUE(result.ok());
  return result.ok() ? std::move(*result) : Canvas();
}

constexpr Colour palette(PaletteColour colour) { return Colour::palette(colour); }

// What TOIlet's -f term makes of "\e[31;42mA\e[1;44mB\e[0;93;105mD\e[0m E": red on green,
// light red on blue, yellow on light magenta, then a default blank and E.
Canvas mixedColours() {
  using enum PaletteColour;
  Result<Canvas> canvas = Canvas::blank(5, 1);
  canvas->write(0, 0, "A", {palette(kRed), palette(kGreen)});
  canvas->write(1, 0, "B", {palette(kLightRed), palette(kBlue)});
  canvas->write(2, 0, "D", {palette(kYellow), palette(kLightMagenta)});
  // Two characters from column 3 fill the five columns; with no style given they keep the default
  // colours, which makes the exporters end the colours before the blank.
  canvas->write(3, 0, " E");
  return std::move(*canvas);
}

struct BytesCase {
  std::string what;
  Canvas canvas;
  ExportFormat format;
  std::string expected;
};

TEST(TextFormats, AsTOIletWritesThem) {
  using enum ExportFormat;
  // Each fullwidth letter takes two columns and "gay" changes colour every two columns, so each
  // letter gets a colour of its own: light magenta, then light red.
  const Canvas gayWide = filtered(canvasOf({"\uFF41\uFF42"}), "gay");
  const BytesCase cases[] = {
      {"utf8 colours", mixedColours(), kUtf8,
       "\x1b[0;31;42mA\x1b[0;1;31;91;44mB\x1b[0;1;33;93;5;45;105mD\x1b[0m E\n"},
      {"utf8cr colours", mixedColours(), kUtf8Cr,
       "\x1b[0;31;42mA\x1b[0;1;31;91;44mB\x1b[0;1;33;93;5;45;105mD\x1b[0m E\r\n"},
      {"ansi colours", mixedColours(), kAnsi,
       "\x1b[0;31;42mA\x1b[0;1;31;44mB\x1b[0;5;1;33;45mD\x1b[0;37;40m E\x1b[0m\r\n"},
      {"irc colours", mixedColours(), kIrc,
       "\x03"
       "5,3A\x03"
       "4,2B\x03"
       "8,13D\x0f E\r\n"},
      {"bbfr colours", mixedColours(), kBbfr,
       "[font=Courier New][f=#00aa00][c=#aa0000]A[/c][/f][f=#0000aa][c=#ff5555]B[/c][/f]"
       "[f=#ff55ff][c=#ffff55]D[/c][/f][c=#000000]_E[/c]\n[/font]\n"},
      {"utf8 of a plain border", filtered(canvasOf({"Hi"}), "border"), kUtf8, "┌──┐\n│Hi│\n└──┘\n"},
      {"utf8 gay", filtered(canvasOf({"Hi"}), "gay"), kUtf8, "\x1b[0;1;35;95mHi\x1b[0m\n"},
      {"utf8 wide", gayWide, kUtf8, "\x1b[0;1;35;95m\uFF41\x1b[0;1;31;91m\uFF42\x1b[0m\n"},
      {"ansi wide: the code page has none", gayWide, kAnsi,
       "\x1b[0;1;35;40m??\x1b[0;1;31;40m??\x1b[0m\r\n"},
      {"ansi of the code page and control characters", canvasOf({"é─█\x01"}), kAnsi,
       "\x1b[0;37;40m\x82\xc4\xdb?\x1b[0m\r\n"},
      {"ansi border", filtered(canvasOf({"Hi"}), "border"), kAnsi,
       "\x1b[0;37;40m\xda\xc4\xc4\xbf\x1b[0m\r\n\x1b[0;37;40m\xb3Hi\xb3\x1b[0m\r\n"
       "\x1b[0;37;40m\xc0\xc4\xc4\xd9\x1b[0m\r\n"},
      {"ansi rows of 80 columns", canvasOf({std::string(80, 'x'), std::string(80, 'y')}), kAnsi,
       "\x1b[0;37;40m" + std::string(80, 'x') + "\x1b[s\n\x1b[u" + std::string(80, 'y') +
           "\x1b[s\n\x1b[u"},
      {"irc: a digit or a comma after a code", filtered(canvasOf({"Hello, W0rld 42"}), "gay"), kIrc,
       "\x03"
       "13He\x03"
       "4ll\x03"
       "8o,\x0f \x03"
       "9W\x03"
       "11\x02\x02"
       "0r\x03"
       "12ld\x0f \x03"
       "13\x02\x02"
       "4\x03"
       "4\x02\x02"
       "2\r\n"},
      {"irc: a comma after a foreground alone", filtered(canvasOf({"ab,c"}), "gay"), kIrc,
       "\x03"
       "13ab\x03"
       "4\x02\x02,c\r\n"},
      {"irc wide", gayWide, kIrc,
       "\x03"
       "13\uFF41\x03"
       "4\uFF42\r\n"},
      {"bbfr: a run that starts with a blank", canvasOf({" a"}), kBbfr,
       "[font=Courier New][c=#000000]_a[/c]\n[/font]\n"},
      {"bbfr wide", gayWide, kBbfr,
       "[font=Courier New][c=#ff55ff]\uFF41[/c][c=#ff5555]\uFF42[/c]\n[/font]\n"},
      {"empty rows: utf8", canvasOf({"", ""}), kUtf8, "\n\n"},
      {"empty rows: ansi", canvasOf({""}), kAnsi, "\x1b[0m\r\n"},
      {"empty rows: irc", canvasOf({""}), kIrc, " \r\n"},
      {"empty rows: bbfr", canvasOf({""}), kBbfr, "[font=Courier New]\n[/font]\n"},
      {"nothing: utf8", Canvas(), kUtf8, ""},
      {"nothing: ansi", Canvas(), kAnsi, ""},
      {"nothing: bbfr", Canvas(), kBbfr, "[font=Courier New][/font]\n"},
  };
  for (const BytesCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(exportCanvas(c.canvas, c.format), c.expected);
  }
}

TEST(TextFormats, TrueColoursAndAttributes) {
  using enum ExportFormat;
  Result<Canvas> canvas = Canvas::blank(3, 1);
  // In the 256-colour cube this falls on red level 5, green 1 and blue 1: 16 + 36*5 + 6*1 + 1 =
  // 203. The navy background falls on blue level 2: 16 + 2 = 18.
  const Colour coral = Colour::rgb({0xFF, 0x60, 0x40});
  canvas->write(0, 0, "a", {coral, Colour::rgb({0, 0, 0x80})});
  canvas->write(1, 0, "b", {palette(PaletteColour::kLightRed), Colour(), Attribute::kBold});
  canvas->write(2, 0, "c", {Colour(), Colour(), Attribute::kItalic | Attribute::kUnderline});
  struct Case {
    ExportFormat format;
    ColourDepth depth;
    std::string expected;
  };
  // Depth matters to utf8 here. The ansi format stays with 16 colours even when asked for true
  // colour, and drops italic and underline; bbfr writes the exact RGB values even at a depth of
  // 16. Light red already brings a 1 in utf8, so the bold "b" doesn't repeat it.
  const Case cases[] = {
      // Coral is nearest light red, navy nearest blue, of the 16.
      {kUtf8, ColourDepth::k16, "\x1b[0;1;31;91;44ma\x1b[0;1;31;91mb\x1b[0;3;4mc\x1b[0m\n"},
      {kUtf8, ColourDepth::k256, "\x1b[0;38;5;203;48;5;18ma\x1b[0;1;31;91mb\x1b[0;3;4mc\x1b[0m\n"},
      {kUtf8, ColourDepth::kTrueColour,
       "\x1b[0;38;2;255;96;64;48;2;0;0;128ma\x1b[0;1;31;91mb\x1b[0;3;4mc\x1b[0m\n"},
      {kAnsi, ColourDepth::kTrueColour,
       "\x1b[0;1;31;44ma\x1b[0;1;31;40mb\x1b[0;37;40mc\x1b[0m\r\n"},
      {kIrc, ColourDepth::k16,
       "\x03"
       "4,2a\x0f\x03"
       "4\x02"
       "b\x0f\x1d\x1f"
       "c\r\n"},
      {kBbfr, ColourDepth::k16,
       "[font=Courier New][f=#000080][c=#ff6040]a[/c][/f][c=#ff5555][b]b[/b][/c][i][u]c[/u][/i]"
       "\n[/font]\n"},
  };
  for (const Case& c : cases) {
    // Format times ten plus depth gives each case a number of its own in the trace.
    SCOPED_TRACE(static_cast<int>(c.format) * 10 + static_cast<int>(c.depth));
    EXPECT_EQ(exportCanvas(*canvas, c.format, {.depth = c.depth}), c.expected);
  }
}

TEST(TextFormats, TheTextFormatWritesTheRowsAsLaidOut) {
  // The filter adds colours that must leave no trace in the text. The invalid byte 0xFF and the
  // combining mark come out unchanged, and the empty last row still gets its line feed.
  const Canvas canvas = filtered(canvasOf({"a\xff", "b\u65E5\u0301c", ""}), "gay");
  EXPECT_EQ(exportCanvas(canvas, ExportFormat::kText), "a\xff\nb\u65E5\u0301c\n\n");
}

TEST(Formats, ByName) {
  const std::vector<std::string> names = {"text",  "ansi", "utf8", "utf8cr", "html",
                                          "html3", "bbfr", "irc",  "svg",    "troff"};
  // Asserted first, because the loop indexes the list by position. The order is part of the check,
  // so a new format needs its name at the same place in both.
  ASSERT_EQ(exportFormatList().size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(exportFormatList()[i].name, names[i]);
    Result<ExportFormat> format = parseExportFormat(names[i]);
    ASSERT_TRUE(format.ok());
    EXPECT_EQ(*format, exportFormatList()[i].format);
  }
  for (const std::string bad : {"UTF8", "caca", "ps", "tga", ""}) {
    Result<ExportFormat> refused = parseExportFormat(bad);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, ErrorKind::kInvalidInput);
    EXPECT_EQ(refused.error().message, "unknown export format \"" + bad + "\"");
  }
}

// The part of `page` between `from` and `to`, both excluded.
std::string between(const std::string& page, std::string_view from, std::string_view to) {
  const std::size_t start = page.find(from);
  // A missing start gives a readable marker in the failed comparison instead of an out-of-range
  // substr.
  if (start == std::string::npos) return "(no " + std::string(from) + ")";
  const std::size_t end = page.find(to, start + from.size());
  // If `to` is missing, `end` is npos and the length exceeds what is left, so the result runs to
  // the end of the page.
  return page.substr(start + from.size(), end - start - from.size());
}

TEST(Pages, HtmlEscapesAndKeepsTheGrid) {
  Canvas canvas = canvasOf({"", "<&>\"x", "\u65E5\u2500\x01", "e\u0301"});
  // Rewrites the "x" already at column 4 of the second row, so that one cell of the row has
  // colours and needs a span.
  canvas.write(4, 1, "x", {palette(PaletteColour::kLightRed), Colour::rgb({1, 2, 3})});
  const std::string page = exportCanvas(canvas, ExportFormat::kHtml, {.title = "a<b"});
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
  EXPECT_EQ(between(page, "<title>", "</title>"), "a&lt;b");
  // Characters beyond ASCII each get a span, class "w" for the two-column one and "c" for the
  // rest, while plain ASCII stays bare. The control character becomes U+FFFD, since it can't stand
  // in the page.
  EXPECT_EQ(between(page, "<pre>", "</pre>"),
            "\n"
            "\n"  // the first row, empty: the parser drops only the line feed after <pre>
            "&lt;&amp;&gt;&quot;<span style=\"color:#ff5555;background-color:#010203\">x</span>\n"
            "<span class=\"w\">\u65E5</span><span class=\"c\">\u2500</span>"
            "<span class=\"c\">\uFFFD</span>\n"
            "<span class=\"c\">e\u0301</span>\n");
  // The three closing lines are 7 + 8 + 8 = 23 bytes, line feeds included.
  EXPECT_EQ(page.substr(page.size() - 23), "</pre>\n</body>\n</html>\n");
}

TEST(Pages, Html3IsATableOfACellEach) {
  Canvas canvas = canvasOf({"a \u65E5", ""});
  canvas.write(0, 0, "a",
               {palette(PaletteColour::kYellow), palette(PaletteColour::kBlue), Attribute::kBold});
  const std::string page = exportCanvas(canvas, ExportFormat::kHtml3);
  EXPECT_EQ(page.rfind("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">\n", 0), 0u);
  // The wide character spans two columns of the table and is written as a decimal reference,
  // 0x65E5 = 26085. A blank becomes &nbsp; and an empty row one cell with <br>, so neither cell is
  // left without content.
  EXPECT_EQ(between(page, "cellspacing=\"0\">\n", "</table>"),
            "<tr><td bgcolor=\"#0000aa\"><tt><font color=\"#ffff55\"><b>a</b></font></tt></td>"
            "<td><tt>&nbsp;</tt></td><td colspan=\"2\"><tt>&#26085;</tt></td></tr>\n"
            "<tr><td><tt><br></tt></td></tr>\n");
}

TEST(Pages, OneDocumentForManyBlocks) {
  for (const ExportFormat format :
       {ExportFormat::kHtml, ExportFormat::kHtml3, ExportFormat::kSvg, ExportFormat::kTroff}) {
    SCOPED_TRACE(static_cast<int>(format));
    Exporter exporter(format);
    std::string out;
    exporter.add(canvasOf({"ab"}), out);
    exporter.add(canvasOf({"cde", "f"}), out);
    exporter.finish(out);
    std::string again;
    // The same exporter starts again after finish, so finish must leave no rows or state of the
    // first document behind.
    exporter.add(canvasOf({"x"}), again);
    exporter.finish(again);
    for (const std::string* document : {&out, &again}) {
      const std::string_view head = format == ExportFormat::kSvg     ? "<svg"
                                    : format == ExportFormat::kTroff ? ".nf"
                                                                     : "<html";
      // The first and last positions agree only if the head isn't repeated, so a second block must
      // not open a second document.
      EXPECT_EQ(document->find(head), document->rfind(head));
    }
  }
  Exporter svg(ExportFormat::kSvg);
  std::string picture;
  svg.add(canvasOf({"ab"}), picture);
  EXPECT_EQ(picture, "");  // written whole at the end, once its size is known
  svg.add(canvasOf({"cde", "f"}), picture);
  svg.finish(picture);
  // A cell is 12 by 20 units. The widest block has 3 columns and the blocks have 1 + 2 rows,
  // giving 36 by 60; "f" is on the third row, with its baseline at 2*20 + 16 = 56.
  EXPECT_NE(picture.find("width=\"36\" height=\"60\" viewBox=\"0 0 36 60\""), std::string::npos);
  EXPECT_NE(picture.find("<text x=\"0\" y=\"56\" fill=\"#aaaaaa\">f</text>"), std::string::npos);
  std::string nothing;
  Exporter(ExportFormat::kHtml).finish(nothing);
  // A document finished without any block is still a complete page with an empty <pre>.
  EXPECT_NE(nothing.find("<pre>\n</pre>"), std::string::npos);
}

bool have(const std::string& program) {
  // The shell's own lookup answers with exit status 0 when it finds the program; its output is
  // discarded to keep the test log quiet.
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(Pages, SvgPlacesEveryCharacterAndIsWellFormedXml) {
  Canvas canvas = canvasOf({"ab c\u65E5d", "\U0001F600e\u0301", "<&>\x01\x7f"});
  // Puts a background under the emoji. It covers two columns, hence a rectangle 24 wide, and the
  // "e" after it starts at column 2, x = 24.
  canvas.write(0, 1, "\U0001F600", {Colour(), palette(PaletteColour::kBlue)});
  const std::string picture = exportCanvas(canvas, ExportFormat::kSvg, {.title = "T & \"q\""});
  EXPECT_EQ(picture.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
  // The picture is as wide as its longest row: "ab c", a wide character and "d" make 7 columns,
  // 7*12 = 84. The blank in that row splits the text in two, and each x in a list places one
  // character, so the grid doesn't depend on the viewer's font widths.
  for (const std::string shape : {
           "<title>T &amp; &quot;q&quot;</title>",
           "<rect width=\"84\" height=\"60\" fill=\"#000000\"/>",
           "<text x=\"0 12\" y=\"16\" fill=\"#aaaaaa\">ab</text>",
           // The wide character, and the one after it two columns on.
           "<text x=\"36 48 72\" y=\"16\" fill=\"#aaaaaa\">c\u65E5d</text>",
           "<rect x=\"0\" y=\"20\" width=\"24\" height=\"20\" fill=\"#0000aa\"/>",
           // Past one UTF-16 unit, or with a mark: a <text> alone.
           "<text x=\"0\" y=\"36\" fill=\"#aaaaaa\">\U0001F600</text>",
           "<text x=\"24\" y=\"36\" fill=\"#aaaaaa\">e\u0301</text>",
           "<text x=\"0 12 24 36 48\" y=\"56\" fill=\"#aaaaaa\">&lt;&amp;&gt;\uFFFD\x7f</text>",
       }) {
    EXPECT_NE(picture.find(shape), std::string::npos) << shape << "\n" << picture;
  }
  // Skipping only here lets the string checks above run even without xmllint.
  if (!have("xmllint")) GTEST_SKIP() << "no xmllint to parse the SVG";
  for (const Canvas* c : {&canvas}) {
    const testing::RunResult parsed = testing::run(
        {.argv = {"/usr/bin/xmllint", "--noout", "-"}, .in = exportCanvas(*c, ExportFormat::kSvg)});
    EXPECT_EQ(parsed.exitCode, 0) << parsed.err;
    // A parser can warn and still exit with 0, so its error output must be empty too.
    EXPECT_EQ(parsed.err, "");
  }
}

// Each row without the blanks at its end, as a terminal device writes it.
std::string trimmedRows(const std::string& text) {
  std::string trimmed;
  std::size_t start = 0;
  while (start < text.size()) {
    // Each row has to end in a line feed, as the text format writes them, since the next row
    // starts one past it.
    const std::size_t end = text.find('\n', start);
    std::string row = text.substr(start, end - start);
    // For a row of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // row is erased.
    row.erase(row.find_last_not_of(' ') + 1);
    trimmed += row + "\n";
    start = end + 1;
  }
  return trimmed;
}

TEST(Troff, GroffDrawsTheRowsAsTheyAre) {
  if (!have("groff")) GTEST_SKIP() << "no groff to read the troff";
  // The rows hold what troff would otherwise interpret: a dot or an apostrophe at the start of a
  // line makes a request, and a backslash begins an escape such as \n or \fB. Quotes, hyphens,
  // accents and runs of blanks must also survive, as must a lone backslash and an empty row.
  const std::vector<std::string> rows = {".  _  _ -- `'^~ \"x\" \\n \\fB", "'quoted  .dot",
                                         "   |  \u2500\u2500\u2588 \u65E5\u672C", "\\", ""};
  const Canvas canvas = filtered(canvasOf(rows), "gay");
  const std::string source = exportCanvas(canvas, ExportFormat::kTroff);
  // Plain text: groff's terminal device without colours or overstriking.
  const testing::RunResult plain = testing::run(
      {.argv = {"/usr/bin/groff", "-Tutf8", "-ww", "-P-c", "-P-b", "-P-u"}, .in = source});
  ASSERT_EQ(plain.exitCode, 0);
  EXPECT_EQ(plain.err, "");
  const std::string expected = trimmedRows(exportCanvas(canvas, ExportFormat::kText));
  // groff fills the page with empty lines after the text, so only the beginning of its output is
  // compared.
  EXPECT_EQ(plain.out.substr(0, expected.size()), expected);
  // In colour, light magenta as the terminal's magenta.
  const testing::RunResult coloured =
      testing::run({.argv = {"/usr/bin/groff", "-Tutf8", "-ww"}, .in = source});
  EXPECT_EQ(coloured.err, "");
  // The dot opens the first row, where "gay" starts with light magenta, so the colour code comes
  // right before it.
  EXPECT_NE(coloured.out.find("\x1b[35m."), std::string::npos);
  // A typesetter finds every glyph of ASCII art in Courier.
  const testing::RunResult typeset =
      testing::run({.argv = {"/usr/bin/groff", "-Tps", "-ww"},
                    .in = exportCanvas(filtered(canvasOf({rows[0], rows[1], "\\"}), "metal"),
                                       ExportFormat::kTroff)});
  EXPECT_EQ(typeset.exitCode, 0);
  // With -ww groff reports every warning, including a glyph its fonts lack, so silence shows that
  // each character was found. The row with box-drawing and CJK characters is left out of this run.
  EXPECT_EQ(typeset.err, "");
}

}  // namespace
}  // namespace banner
