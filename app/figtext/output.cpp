// figtext's standard output: a write per block; a broken pipe ends it, other failures are errors.
#include "output.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "banner/canvas.h"

namespace figtext {

namespace {

// The one way figtext ends other than by its exit status: as a reader that has
// gone would end it by SIGPIPE, even when the signal was ignored or blocked at start.
[[noreturn]] void dieOfBrokenPipe() noexcept {
  std::signal(SIGPIPE, SIG_DFL);
  sigset_t pipeOnly;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  sigprocmask(SIG_UNBLOCK, &pipeOnly, nullptr);
  raise(SIGPIPE);
  _exit(128 + SIGPIPE);  // not reached: the default action terminates
}

}  // namespace

Outcome Output::writeRaw(std::string_view bytes) {
  if (failed_) return Done{};  // the failure was reported once already
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EPIPE) dieOfBrokenPipe();
    if (written <= 0) {
      failed_ = true;
      const char* reason = written < 0 ? std::strerror(errno) : "nothing was written";
      return banner::Error{banner::ErrorKind::kUnreadableFile,
                           std::string("write error: ") + reason};
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return Done{};
}

Outcome Output::writeExported(std::string_view block) {
  banner::Result<banner::Canvas> canvas = banner::Canvas::fromText(block);
  if (canvas.ok()) canvas = banner::applyFilters(std::move(*canvas), filters_);
  if (!canvas.ok()) return std::move(canvas).error();
  buffer_.clear();
  started_ = true;
  exporter_->add(*canvas, buffer_);
  return writeRaw(buffer_);
}

Outcome Output::write(std::string_view block) {
  if (form_ == Form::kText) return writeRaw(block);
  return writeExported(block);
}

Outcome Output::finish() {
  if (form_ == Form::kText) return Done{};
  buffer_.clear();
  exporter_->finish(buffer_);
  started_ = true;
  return buffer_.empty() ? Outcome{Done{}} : writeRaw(buffer_);
}

}  // namespace figtext
