// Export formats by name, and the exporter that writes blocks into one document.
#include "banner/exporter.h"

#include <array>

#include "banner/quoting.h"
#include "writers.h"

namespace banner {
namespace {

// Looks up export formats by name and writes any number of canvases into one document. An Exporter
// takes add() for each canvas and then finish(), and both call begin(), so the head is written
// once and before anything else. Most formats append to the caller's string as they go, while SVG
// collects its shapes in the exporter until finish() knows the full size. The caller should pass
// the same string throughout, as pieces of the document go straight into it.
constexpr std::array<ExportFormatInfo, 10> kFormats = {{
    {"text", "plain text, no colour", ExportFormat::kText},
    {"ansi", "ANSI", ExportFormat::kAnsi},
    {"utf8", "UTF-8 with ANSI escape codes", ExportFormat::kUtf8},
    {"utf8cr", "UTF-8 with ANSI escape codes and MS-DOS line ends (CR LF)", ExportFormat::kUtf8Cr},
    {"html", "HTML", ExportFormat::kHtml},
    {"html3", "backwards-compatible HTML", ExportFormat::kHtml3},
    {"bbfr", "BBCode (French)", ExportFormat::kBbfr},
    {"irc", "IRC with mIRC colours", ExportFormat::kIrc},
    {"svg", "SVG vector image", ExportFormat::kSvg},
    {"troff", "troff source", ExportFormat::kTroff},
}};

}  // namespace

// The span views a constant table, so it stays valid for as long as the program runs.
std::span<const ExportFormatInfo> exportFormatList() noexcept { return kFormats; }

// The comparison is exact, so "HTML" is refused while "html" is found.
Result<ExportFormat> parseExportFormat(std::string_view name) {
  for (const ExportFormatInfo& info : kFormats) {
    if (info.name == name) return info.format;
  }
  return Error{ErrorKind::kInvalidInput, "unknown export format " + text::quote(name)};
}

Exporter::Exporter(ExportFormat format, ExportOptions options)
    : format_(format), options_(std::move(options)) {}

void Exporter::begin(std::string& out) {
  // The flag makes each call after the first do nothing until finish() clears it, so a caller may
  // call begin() itself or leave it to add().
  if (begun_) return;
  begun_ = true;
  switch (format_) {
    case ExportFormat::kHtml:
      output::writeHtmlHead(out, options_.title);
      break;
    case ExportFormat::kHtml3:
      output::writeHtml3Head(out, options_.title);
      break;
    case ExportFormat::kTroff:
      output::writeTroffHead(out, options_.title);
      break;
    default:
      break;
  }
}

void Exporter::add(const Canvas& canvas, std::string& out) {
  begin(out);
  switch (format_) {
    case ExportFormat::kText:
      output::writeText(canvas, out);
      break;
    case ExportFormat::kAnsi:
      output::writeAnsi(canvas, out);
      break;
    case ExportFormat::kUtf8:
      output::writeUtf8(canvas, out, options_.depth, "\n");
      break;
    case ExportFormat::kUtf8Cr:
      output::writeUtf8(canvas, out, options_.depth, "\r\n");
      break;
    case ExportFormat::kHtml:
      output::writeHtmlRows(canvas, out);
      break;
    case ExportFormat::kHtml3:
      output::writeHtml3Rows(canvas, out);
      break;
    case ExportFormat::kBbfr:
      output::writeBbfr(canvas, out);
      break;
    case ExportFormat::kIrc:
      output::writeIrc(canvas, out);
      break;
    case ExportFormat::kSvg:
      // Nothing reaches `out` yet. Canvases are stacked: after one of 5 rows, the next is drawn
      // with a row offset of 5, so the height must be added only after the shapes are written. The
      // document is as wide as its widest canvas.
      output::writeSvgShapes(canvas, rows_, body_);
      rows_ += canvas.height();
      if (canvas.width() > width_) width_ = canvas.width();
      break;
    case ExportFormat::kTroff:
      // `named_` is handed to every canvas of the document and emptied by finish(), so what the
      // writer keeps there lasts for one document.
      output::writeTroffRows(canvas, out, named_);
      break;
  }
}

void Exporter::finish(std::string& out) {
  // Needed for a document without canvases, which would otherwise get an end but no head.
  begin(out);
  switch (format_) {
    case ExportFormat::kHtml:
      output::writeHtmlEnd(out);
      break;
    case ExportFormat::kHtml3:
      output::writeHtml3End(out);
      break;
    case ExportFormat::kSvg:
      output::writeSvg(out, options_.title, width_, rows_, body_);
      break;
    case ExportFormat::kTroff:
      output::writeTroffEnd(out);
      break;
    default:
      break;
  }
  // Makes the exporter ready for another document with the same format and options. With the flag
  // left set the next one would have no head, and with the rows left its SVG shapes would start
  // too low.
  begun_ = false;
  rows_ = 0;
  width_ = 0;
  body_.clear();
  named_.clear();
}

// The whole sequence for a single canvas; the exporter is local, so calls share no state.
std::string exportCanvas(const Canvas& canvas, ExportFormat format, const ExportOptions& options) {
  Exporter exporter(format, options);
  std::string out;
  exporter.add(canvas, out);
  exporter.finish(out);
  return out;
}

}  // namespace banner
