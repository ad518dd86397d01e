// The error for a failed allocation, made so that a second failure while making it still gives one.
#include "out_of_memory.h"

#include <new>
#include <string>

#include "banner/quoting.h"

namespace banner {

Error outOfMemoryError(std::string_view subject, std::string_view name) noexcept {
  try {
    std::string message(subject);
    message += text::quote(name);
    message += ": out of memory";
    return Error{ErrorKind::kOutOfMemory, std::move(message)};
  } catch (const std::bad_alloc&) {
    // Short enough for the string's own storage: nothing is allocated.
    return Error{ErrorKind::kOutOfMemory, "out of memory"};
  }
}

}  // namespace banner
