// Limits on untrusted font and control-file input, shared by every reader of such text.
#pragma once

#include <cstddef>
#include <cstdint>

namespace banner {

// The default size limit of one font's or control file's text, after decompression.
// The largest built-in font (mnemonic) has 83,167 bytes and TOIlet's largest
// (bigmono12, unzipped) 1,140,384, so 8 MiB leaves room for any real font while
// bounding what a hostile file (or a compressed bomb) can make the reader allocate.
inline constexpr std::size_t kDefaultMaxTextBytes = std::size_t{8} << 20;

// The tallest font read from outside the store. Layout makes `height` rows per
// line, so a header claiming millions of rows is refused before anything is sized by it.
inline constexpr std::int64_t kMaxFigFontHeight = 1024;

// How much a reader of untrusted text may take; a caller can raise the size limit.
struct ReadLimits {
  std::size_t maxTextBytes = kDefaultMaxTextBytes;
};

}  // namespace banner
