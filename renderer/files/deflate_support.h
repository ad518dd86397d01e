// What every reader of deflate data shares: the format's expansion bound and an owned decompressor.
#pragma once

#include <libdeflate.h>

#include <cstdint>
#include <memory>

namespace banner::deflate {

// Deflate cannot expand a byte of input to more than 1032 bytes of output,
// so no buffer is sized beyond that many times the data.
inline constexpr std::uint64_t kMaxDeflateRatio = 1032;

struct DecompressorDeleter {
  void operator()(libdeflate_decompressor* d) const noexcept { libdeflate_free_decompressor(d); }
};

// A decompressor freed on every way out; null when it could not be allocated.
using Decompressor = std::unique_ptr<libdeflate_decompressor, DecompressorDeleter>;

inline Decompressor newDecompressor() noexcept {
  return Decompressor(libdeflate_alloc_decompressor());
}

}  // namespace banner::deflate
