// Exporters: a canvas written as plain text, as terminal text with colour codes, for IRC, for
// forums, as troff, or as a standalone HTML page or SVG picture.
//
//   std::string picture = banner::exportCanvas(canvas, banner::ExportFormat::kSvg);
//
//   // One page for many blocks (a block a line of text, as TOIlet filters them):
//   banner::Exporter exporter(banner::ExportFormat::kHtml, {.title = "Hello"});
//   std::string page;
//   for (const banner::Canvas& block : blocks) exporter.add(block, page);
//   exporter.finish(page);
//
// utf8, utf8cr, ansi, irc and bbfr write what TOIlet 0.3 writes for the same canvas, byte for
// byte; text writes the rows as laid out, without colour (what the engine's renderText gives for
// the rows the canvas was made from); troff, html, html3 and svg are this library's own, each one
// document for all the blocks given (docs/toilet-differences.md).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "banner/canvas.h"
#include "banner/colour.h"
#include "banner/export.h"
#include "banner/result.h"

namespace banner {

enum class ExportFormat : std::uint8_t {
  kText,    // the rows as laid out, no colour
  kAnsi,    // CP437 bytes with ANSI colour codes and CR LF, for DOS-era terminals
  kUtf8,    // UTF-8 with ANSI colour codes
  kUtf8Cr,  // the same with CR LF line ends
  kHtml,    // an HTML page
  kHtml3,   // an HTML 3.2 page of tables, for mail and old browsers
  kBbfr,    // BBCode, in the dialect of French forums
  kIrc,     // IRC with mIRC colour codes
  kSvg,     // an SVG picture
  kTroff,   // troff (groff) source
};

struct ExportFormatInfo {
  std::string_view name;
  std::string_view description;
  ExportFormat format;
};

// The formats by name, "text" first and then in TOIlet's order of the ones it has.
BANNER_EXPORT std::span<const ExportFormatInfo> exportFormatList() noexcept;
// The format of that name (exactly as listed); kInvalidInput naming it otherwise.
BANNER_EXPORT Result<ExportFormat> parseExportFormat(std::string_view name);

// How utf8 and utf8cr write true colours; palette colours are always TOIlet's codes.
enum class ColourDepth : std::uint8_t {
  k16,         // the nearest of the 16 (as every other terminal format)
  k256,        // the nearest of xterm's 256 (38;5;N)
  kTrueColour  // as they are (38;2;R;G;B)
};

struct ExportOptions {
  ColourDepth depth = ColourDepth::k16;
  // The title of an html, html3 or svg document (and troff's first comment); "" gives "banner".
  std::string title = {};
  // exportRows and exportText (banner/output.h) through a canvas always, even where the rows can
  // be written straight: the plain path, which the fast one is tested against.
  bool throughCanvas = false;
};

// Writes blocks one after another into one document. The text formats write each block as it is
// added; html, html3 and troff write their head with the first block and their end in finish;
// svg writes the whole picture in finish, once its size is known.
class BANNER_EXPORT Exporter {
 public:
  explicit Exporter(ExportFormat format, ExportOptions options = {});

  // Appends what `canvas` adds to the document to `out`.
  void add(const Canvas& canvas, std::string& out);
  // Appends the end of the document (all of it when no block was added; nothing for the text
  // formats). The exporter then begins a new document.
  void finish(std::string& out);

 private:
  void begin(std::string& out);

  ExportFormat format_;
  ExportOptions options_;
  bool begun_ = false;
  std::size_t rows_ = 0;    // svg: the rows so far
  std::size_t width_ = 0;   // svg: the widest block so far
  std::string body_;        // svg: the picture's shapes so far
  std::vector<Rgb> named_;  // troff: the colours defined so far
};

// `canvas` as one whole document or text.
BANNER_EXPORT std::string exportCanvas(const Canvas& canvas, ExportFormat format,
                                       const ExportOptions& options = {});

}  // namespace banner
