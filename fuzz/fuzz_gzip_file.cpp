// Fuzz target: gzip data as a file holds it (one member or several), against the store's member
// reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "banner/bindata.h"
#include "gzip_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kLimit = std::size_t{1} << 20;
  std::string text;
  const banner::ReadFailure failed =
      banner::gzip::inflate(std::span(data, size), banner::gzip::Members::kAny, kLimit, text);
  if (failed.reason.empty() && text.size() > kLimit) std::abort();
  if (!failed.reason.empty() && failed.kind != banner::ErrorKind::kDamagedImage &&
      failed.kind != banner::ErrorKind::kTooLarge) {
    std::abort();
  }
  // A single member the store's reader accepts within the limit reads the same here.
  const banner::Result<std::string> member = banner::bindataRead(std::span(data, size), "fuzz");
  if (member.ok() && member.value().size() <= kLimit) {
    if (!failed.reason.empty() || text != member.value()) std::abort();
  }
  return 0;
}
