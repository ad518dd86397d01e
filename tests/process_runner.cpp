// Runs a built executable with chosen standard streams and SIGPIPE state, and records what it did.
#include "process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string_view>

namespace banner::testing {

namespace {

struct Prepared {
  int childFd = -1;     // becomes the stream in the child; -1 closes it
  int parentFd = -1;    // read by the parent, -1 when nothing is read
  std::string prefill;  // bytes put in the pipe before the child starts
};

Prepared prepare(Stream stream) {
  int ends[2] = {-1, -1};
  switch (stream) {
    case Stream::kPipe:
      if (pipe2(ends, O_CLOEXEC) != 0) std::abort();
      return {ends[1], ends[0], {}};
    case Stream::kPacketPipe:
      if (pipe2(ends, O_CLOEXEC | O_DIRECT) != 0) std::abort();
      return {ends[1], ends[0], {}};
    case Stream::kClosed:
      return {};
    case Stream::kFullDevice:
      return {open("/dev/full", O_WRONLY | O_CLOEXEC), -1, {}};
    case Stream::kBrokenPipe:
      if (pipe2(ends, O_CLOEXEC) != 0) std::abort();
      close(ends[0]);
      return {ends[1], -1, {}};
    case Stream::kFullNonBlocking: {
      if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) std::abort();
      Prepared prepared{ends[1], ends[0], {}};
      const std::string chunk(4096, 'f');
      while (true) {
        const ssize_t written = write(ends[1], chunk.data(), chunk.size());
        if (written <= 0) break;
        prepared.prefill.append(chunk, 0, static_cast<std::size_t>(written));
      }
      // The reading end blocks, the writing end stays non-blocking for the child.
      fcntl(ends[0], F_SETFL, 0);
      return prepared;
    }
  }
  return {};
}

}  // namespace

RunResult run(const RunOptions& options) {
  Prepared out = prepare(options.out);
  Prepared err = prepare(options.err);
  const bool packets = options.out == Stream::kPacketPipe;
  int inEnds[2] = {-1, -1};
  if (options.in) {
    if (pipe2(inEnds, O_CLOEXEC | (options.inPacketBytes != 0 ? O_DIRECT : 0)) != 0) std::abort();
    // Written between reads of the child's output, so a full pipe must not block the runner.
    // (Added to the flags, so that a packet-mode pipe stays one.)
    fcntl(inEnds[1], F_SETFL, fcntl(inEnds[1], F_GETFL) | O_NONBLOCK);
    // A child that stops reading must not end the test process by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
  }

  const pid_t child = fork();
  if (child == 0) {
    std::signal(SIGPIPE, options.sigpipe == PipeSignal::kIgnored ? SIG_IGN : SIG_DFL);
    sigset_t mask;
    sigemptyset(&mask);
    if (options.sigpipe == PipeSignal::kBlocked) sigaddset(&mask, SIGPIPE);
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    if (options.closeStdin) close(STDIN_FILENO);
    if (options.in && dup2(inEnds[0], STDIN_FILENO) < 0) _exit(127);
    for (const std::string& setting : options.env) {
      const std::size_t equals = setting.find('=');
      setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
    }
    // Put the streams in place; dup2 clears close-on-exec on the copies.
    for (const auto& [prepared, fd] :
         {std::pair{&out, STDOUT_FILENO}, std::pair{&err, STDERR_FILENO}}) {
      if (prepared->childFd < 0) {
        close(fd);
      } else if (dup2(prepared->childFd, fd) < 0) {
        _exit(127);
      }
    }
    std::vector<char*> argv;
    for (const std::string& arg : options.argv) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  for (Prepared* prepared : {&out, &err}) {
    if (prepared->childFd >= 0) close(prepared->childFd);
  }
  if (options.in) close(inEnds[0]);
  std::string_view toWrite = options.in ? std::string_view(*options.in) : std::string_view();
  int inFd = inEnds[1];
  if (inFd >= 0 && toWrite.empty()) {
    close(inFd);
    inFd = -1;
  }

  RunResult result;
  result.prefilled = out.prefill.size();
  int status = 0;
  bool reaped = false;
  if (options.out == Stream::kFullNonBlocking) {
    // Reading now would make room for the child's writes: wait for it to end first.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    reaped = true;
  }
  pollfd fds[3] = {{out.parentFd, POLLIN, 0}, {err.parentFd, POLLIN, 0}, {inFd, POLLOUT, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = (out.parentFd >= 0) + (err.parentFd >= 0);
  while (open > 0 || fds[2].fd >= 0) {
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[2].fd >= 0 && fds[2].revents != 0) {
      const std::size_t size = options.inPacketBytes != 0
                                   ? std::min(toWrite.size(), options.inPacketBytes)
                                   : toWrite.size();
      const ssize_t written = write(fds[2].fd, toWrite.data(), size);
      if (written > 0) toWrite.remove_prefix(static_cast<std::size_t>(written));
      const bool tryAgain = written < 0 && (errno == EAGAIN || errno == EINTR);
      if ((written <= 0 && !tryAgain) || toWrite.empty()) {
        close(fds[2].fd);
        fds[2].fd = -1;
      }
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
        continue;
      }
      sinks[i]->append(buffer, static_cast<std::size_t>(got));
      if (i == 0 && packets) result.outWrites.push_back(static_cast<std::size_t>(got));
    }
  }
  while (!reaped && waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

RunResult dumpDomInChromium(const std::string& file, const std::string& profileFolder) {
  std::vector<std::string> browser = {"/usr/bin/chromium",
                                      "--headless",
                                      "--disable-gpu",
                                      "--disable-quic",
                                      "--no-first-run",
                                      "--disable-background-networking",
                                      "--disable-component-update",
                                      "--disable-sync",
                                      "--user-data-dir=" + profileFolder,
                                      "--dump-dom",
                                      "file://" + file};
  if (geteuid() == 0) browser.insert(browser.begin() + 1, "--no-sandbox");
  return run({.argv = browser});
}

}  // namespace banner::testing
