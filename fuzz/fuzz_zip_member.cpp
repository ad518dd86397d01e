// Fuzz target: the ZIP member reader on arbitrary bytes, within a small size limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "zip_member.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kLimit = std::size_t{1} << 20;
  std::string text;
  const banner::ReadFailure failed =
      banner::zip::readOnlyMember(std::span(data, size), kLimit, text);
  if (failed.reason.empty()) {
    if (text.size() > kLimit) std::abort();
    return 0;
  }
  if (failed.kind != banner::ErrorKind::kDamagedImage &&
      failed.kind != banner::ErrorKind::kTooLarge) {
    std::abort();
  }
  return 0;
}
