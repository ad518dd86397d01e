// The error kinds' names, and the end of a process that reads a value out of a failed Result.
#include "banner/result.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace banner {

std::string_view kindName(ErrorKind kind) noexcept {
  switch (kind) {
    case ErrorKind::kNotFound:
      return "not found";
    case ErrorKind::kDamagedImage:
      return "damaged image";
    case ErrorKind::kTooLarge:
      return "too large";
    case ErrorKind::kInvalidInput:
      return "invalid input";
    case ErrorKind::kBadFont:
      return "bad font";
    case ErrorKind::kUnreadableFile:
      return "unreadable file";
    case ErrorKind::kOutOfMemory:
      return "out of memory";
    case ErrorKind::kBadControlFile:
      return "bad control file";
  }
  return "error";
}

namespace detail {

namespace {

void writeQuietly(std::string_view text) noexcept {
  while (!text.empty()) {
    const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

// A programming error in the caller, so the process ends as assert() would,
// but in every build type and with the error that was not looked at.
void failedValueAccess(const Error& error) noexcept {
  std::signal(SIGPIPE, SIG_IGN);
  writeQuietly("banner: value() of a failed Result (");
  writeQuietly(kindName(error.kind));
  writeQuietly("): ");
  writeQuietly(error.message);
  writeQuietly("\n");
  std::abort();
}

void failedErrorAccess() noexcept {
  std::signal(SIGPIPE, SIG_IGN);
  writeQuietly("banner: error() of a Result that holds a value\n");
  std::abort();
}

}  // namespace detail

}  // namespace banner
