// The tests' hands on InputDecoder's plain way, a byte at a time, beside its runs of ASCII.
#pragma once

#include <string>
#include <string_view>

#include "banner/control_file.h"

namespace banner::detail {

struct InputDecoderAccess {
  // What decode gives, read without taking runs of ASCII whole.
  static std::u32string decodeByteByByte(const InputDecoder& decoder, std::string_view input) {
    std::u32string codes;
    decoder.decodeInto(input, codes, false);
    return codes;
  }
};

}  // namespace banner::detail
