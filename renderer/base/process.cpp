// The renderer's process-level edges: unbuffered writes and the two ways it ends the process.
#include "process.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>

namespace banner::process {

namespace {

// Ends the process the way an unhandled SIGPIPE does, whatever the
// disposition or mask the process started with.
[[noreturn]] void dieOfBrokenPipe() noexcept {
  std::signal(SIGPIPE, SIG_DFL);
  sigset_t pipeOnly;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  // A SIGPIPE that was blocked is already pending and arrives on unblocking.
  sigprocmask(SIG_UNBLOCK, &pipeOnly, nullptr);
  raise(SIGPIPE);
  _exit(128 + SIGPIPE);  // not reached: the default action terminates
}

enum class WriteOutcome { kDone, kBrokenPipe, kFailed };

WriteOutcome tryWriteAll(int fd, std::string_view bytes) noexcept {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno == EPIPE ? WriteOutcome::kBrokenPipe : WriteOutcome::kFailed;
    }
    if (written == 0) return WriteOutcome::kFailed;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return WriteOutcome::kDone;
}

// Appends to a fixed buffer, truncating silently: the process-ending paths
// must not allocate.
struct FixedText {
  char data[512];
  std::size_t size = 0;
  void append(std::string_view s) noexcept {
    for (const char c : s) {
      if (size == sizeof data) return;
      data[size++] = c;
    }
  }
  void appendNumber(unsigned long value, int width) noexcept {
    char digits[24];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0 && count < 24);
    for (int pad = count; pad < width; ++pad) append("0");
    while (count > 0) append(std::string_view(&digits[--count], 1));
  }
  std::string_view view() const noexcept { return {data, size}; }
};

}  // namespace

void writeAll(int fd, std::string_view bytes) noexcept {
  if (tryWriteAll(fd, bytes) == WriteOutcome::kBrokenPipe) dieOfBrokenPipe();
}

void panic(std::string_view message, RaisedAt where) noexcept {
  // The message is best effort: a failed write, a broken pipe included, changes nothing.
  std::signal(SIGPIPE, SIG_IGN);
  tryWriteAll(STDERR_FILENO, "panic: ");
  tryWriteAll(STDERR_FILENO, message);
  FixedText trace;
  trace.append("\n\nraised in ");
  trace.append(where.function);
  trace.append("\n  at line ");
  trace.appendNumber(static_cast<unsigned long>(where.line), 1);
  trace.append(" of ");
  const std::string_view file = where.file;
  trace.append(file.substr(file.rfind('/') + 1));
  trace.append("\n");
  tryWriteAll(STDERR_FILENO, trace.view());
  _exit(2);
}

void exitInvalidInput() noexcept {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  FixedText line;
  if (localtime_r(&now, &local) != nullptr) {
    line.appendNumber(static_cast<unsigned long>(local.tm_year) + 1900, 4);
    line.append("/");
    line.appendNumber(static_cast<unsigned long>(local.tm_mon) + 1, 2);
    line.append("/");
    line.appendNumber(static_cast<unsigned long>(local.tm_mday), 2);
    line.append(" ");
    line.appendNumber(static_cast<unsigned long>(local.tm_hour), 2);
    line.append(":");
    line.appendNumber(static_cast<unsigned long>(local.tm_min), 2);
    line.append(":");
    line.appendNumber(static_cast<unsigned long>(local.tm_sec), 2);
    line.append(" ");
  }
  line.append("invalid input.\n");
  writeAll(STDERR_FILENO, line.view());
  _exit(1);
}

}  // namespace banner::process
