// Fuzz target: the output stage on arbitrary rows. The input is two bytes that choose up to three
// filters (a nibble each; 0 none, 1 to 9 TOIlet's, 10 a colour, above 10 none), a byte that chooses
// the format, then the rows, each ended by a line feed. The fast path must give what the canvas's
// way gives, the pages must hold no control character but the line feed, and the text format of
// the rows unfiltered must give the rows back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "banner/output.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  static constexpr banner::FilterKind kKinds[] = {
      banner::FilterKind::kCrop,       banner::FilterKind::kRainbow,
      banner::FilterKind::kMetal,      banner::FilterKind::kFlip,
      banner::FilterKind::kFlop,       banner::FilterKind::kRotate180,
      banner::FilterKind::kRotateLeft, banner::FilterKind::kRotateRight,
      banner::FilterKind::kBorder};
  std::vector<banner::Filter> chain;
  for (std::size_t i = 0; i < 3; ++i) {
    const unsigned nibble = (data[i / 2] >> (4 * (i % 2))) & 0x0F;
    if (nibble >= 1 && nibble <= 9) chain.push_back({kKinds[nibble - 1], {}});
    if (nibble == 10) {
      chain.push_back(banner::colourFilter(
          {banner::Colour::rgb({data[0], data[1], data[2]}),
           banner::Colour::palette(static_cast<banner::PaletteColour>(data[2] & 0x0F))}));
    }
  }
  const std::span<const banner::ExportFormatInfo> formats = banner::exportFormatList();
  const banner::ExportFormat format = formats[data[2] % formats.size()].format;
  const banner::ColourDepth depth = static_cast<banner::ColourDepth>(data[2] / 16 % 3);
  const std::string_view text(reinterpret_cast<const char*>(data) + 3, size - 3);

  const banner::Result<std::string> fast =
      banner::exportText(text, chain, format, {.depth = depth});
  const banner::Result<std::string> plain =
      banner::exportText(text, chain, format, {.depth = depth, .throughCanvas = true});
  if (fast.ok() != plain.ok()) std::abort();
  if (!plain.ok()) {
    if (plain.error().kind != banner::ErrorKind::kTooLarge) std::abort();
    return 0;
  }
  if (*fast != *plain) std::abort();
  if (format == banner::ExportFormat::kHtml || format == banner::ExportFormat::kHtml3 ||
      format == banner::ExportFormat::kSvg) {
    for (const char c : *plain) {
      if (static_cast<unsigned char>(c) < 0x20 && c != '\n') std::abort();
    }
  }
  std::string rows(text);
  if (!rows.empty() && rows.back() != '\n') rows.push_back('\n');
  const banner::Result<std::string> back =
      banner::exportText(text, {}, banner::ExportFormat::kText);
  if (!back.ok() || *back != rows) std::abort();
  return 0;
}
