// Fuzz target: lenient layout of arbitrary phrases in arbitrary fonts.
// The input is one byte n, a phrase of n bytes, then font text (seeds hold the real fonts).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "banner/figure.h"

// Input whose font does not parse is passed over; once it parses, layout must either fail with the
// one expected glyph error or give rows that pass each check below, and abort() reports a breach.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.empty()) return 0;
  // Capped at the bytes left, or the second substr could throw: 5 bytes starting with 200 give a
  // phrase of 4 and empty font text.
  const std::size_t phraseLength =
      std::min<std::size_t>(static_cast<unsigned char>(input[0]), size - 1);
  const std::string_view phrase = input.substr(1, phraseLength);
  const std::string_view fontText = input.substr(1 + phraseLength);
  banner::Result<banner::font> parsed = banner::parseFont("fuzz", std::string(fontText));
  if (!parsed) return 0;
  const banner::figure f = banner::figureOf(phrase, std::move(parsed).value(), false);
  const banner::Result<banner::Banner> laidOut = banner::layout(f);
  if (!laidOut) {
    if (laidOut.error().kind != banner::ErrorKind::kBadFont) std::abort();
    if (!laidOut.error().message.starts_with("font \"fuzz\": the glyph for ")) std::abort();
    return 0;
  }
  const banner::Banner& rows = laidOut.value();
  // A negative height cast straight to size_t would become huge and make the row-count check pass
  // for nearly anything.
  const auto height = f.font.height > 0 ? static_cast<std::size_t>(f.font.height) : 0;
  if (rows.size() > height) std::abort();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::string_view row = rows.row(r);
    if (row.ends_with(' ') || row.find('\n') != std::string_view::npos) std::abort();
    // A blank hardblank is exempt, since spaces inside a row are allowed.
    if (f.font.hardblank != ' ' &&
        row.find(static_cast<char>(f.font.hardblank)) != std::string_view::npos) {
      std::abort();
    }
  }
  return 0;
}
