// A banner of its argument in standard, wrapped at 80 columns, in TOIlet's rainbow as UTF-8 with
// colour codes (or plain with --plain): the library's whole process beside TOIlet's
// `toilet -f standard --gay -E utf8` in bench/output_process.sh.
//   rainbow_banner [--plain] <text>
#include <cstdio>
#include <string>
#include <string_view>

#include "banner/font_library.h"
#include "banner/output.h"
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
  banner::Result<std::string> out = banner::renderText(argv[argc - 1], *font);
  if (!out) return 1;
  if (!plain) {
    const banner::Filter gay[] = {{banner::FilterKind::kRainbow, {}}};
    out = banner::exportText(*out, gay, banner::ExportFormat::kUtf8);
    if (!out) return 1;
  }
  return std::fwrite(out->data(), 1, out->size(), stdout) == out->size() && std::fflush(stdout) == 0
             ? 0
             : 1;
}
