// Fuzz target: the gzip member reader on arbitrary bytes.
#include <libdeflate.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "banner/bindata.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const banner::Result<std::string> read =
      banner::bindataRead(std::span(data, size), "fonts/fuzz.flf");
  if (!read) {
    const std::string& message = read.error().message;
    if (!message.starts_with("Read \"fonts/fuzz.flf\": ") || message.size() <= 23) std::abort();
    return 0;
  }
  // Success means a whole member: its trailer states exactly what came out.
  if (size < 18) std::abort();
  const auto word = [&](std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 4; i-- > 0;) value = value << 8 | data[offset + i];
    return value;
  };
  const std::uint32_t crc = word(size - 8);
  const std::uint32_t length = word(size - 4);
  const std::string& bytes = read.value();
  if (bytes.size() != length) std::abort();
  if (libdeflate_crc32(0, bytes.data(), bytes.size()) != crc) std::abort();
  return 0;
}
