// What an unwrapping reader (gzip, ZIP) reports when it fails: an error kind and the reason.
#pragma once

#include <string>

#include "banner/result.h"

namespace banner {

// kDamagedImage, kTooLarge or kOutOfMemory, and why; an empty reason is success.
struct ReadFailure {
  ErrorKind kind = ErrorKind::kDamagedImage;
  std::string reason;
};

}  // namespace banner
