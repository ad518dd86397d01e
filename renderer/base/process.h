// The renderer's process-level edges: unbuffered writes and the two ways it ends the process.
#pragma once

#include <string_view>

namespace banner::process {

// Writes all of `bytes` to `fd` in as few write requests as the system allows,
// continuing partial writes. A broken pipe ends the process by SIGPIPE's
// default action; every other failure drops the rest of `bytes` silently.
void writeAll(int fd, std::string_view bytes) noexcept;

// Where a failure was raised, filled in at the call site (clang 14 has no std::source_location).
struct RaisedAt {
  const char* function = __builtin_FUNCTION();
  const char* file = __builtin_FILE();
  int line = __builtin_LINE();
};

// Ends the process abnormally: "panic: <message>", a short trace, status 2.
[[noreturn]] void panic(std::string_view message, RaisedAt where = {}) noexcept;

// Ends the process after the strict-mode log line "YYYY/MM/DD HH:MM:SS invalid input.", status 1.
[[noreturn]] void exitInvalidInput() noexcept;

}  // namespace banner::process
