// A banner of its argument in standard, wrapped at 80 columns, in TOIlet's rainbow as UTF-8 with
// colour codes (or plain with --plain): the library's whole process beside TOIlet's
// `toilet -f standard --gay -E utf8` in bench/output_process.sh.
//   rainbow_banner [--plain] <text>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "banner/canvas.h"
#include "banner/exporter.h"
#include "banner/filter.h"
#include "banner/render.h"
#include "banner/store.h"

int main(int argc, char** argv) {
  const bool plain = argc == 3 && std::string_view(argv[1]) == "--plain";
  if (argc != 2 && !plain) {
    std::fputs("usage: rainbow_banner [--plain] <text>\n", stderr);
    return 2;
  }
  const banner::Result<banner::FigFont> font = banner::builtinFigFont("standard");
  if (!font) return 1;
  std::string out;
  if (plain) {
    banner::Result<std::string> text = banner::renderText(argv[2], *font);
    if (!text) return 1;
    out = std::move(*text);
  } else {
    const banner::Result<std::vector<std::string>> rows = banner::render(argv[1], *font);
    if (!rows) return 1;
    banner::Result<banner::Canvas> canvas = banner::Canvas::fromRows(*rows);
    if (!canvas) return 1;
    const banner::Filter gay{banner::FilterKind::kRainbow, {}};
    canvas = banner::applyFilter(std::move(*canvas), gay);
    if (!canvas) return 1;
    out = banner::exportCanvas(*canvas, banner::ExportFormat::kUtf8);
  }
  return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && std::fflush(stdout) == 0
             ? 0
             : 1;
}
