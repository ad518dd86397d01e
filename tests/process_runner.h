// Runs a built executable with chosen standard streams and SIGPIPE state, and records what it did.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace banner::testing {

enum class Stream {
  kPipe,             // an ordinary pipe, read to the end
  kPacketPipe,       // a packet-mode pipe: each write request arrives as one packet
  kClosed,           // the descriptor is closed before the program starts
  kFullDevice,       // /dev/full: every write fails with ENOSPC
  kBrokenPipe,       // a pipe whose reading end is already closed
  kFullNonBlocking,  // a non-blocking pipe that is already full
};

enum class PipeSignal { kDefault, kIgnored, kBlocked };

struct RunOptions {
  std::vector<std::string> argv = {};  // argv[0] is the executable's path
  Stream out = Stream::kPipe;
  Stream err = Stream::kPipe;
  PipeSignal sigpipe = PipeSignal::kDefault;
  bool closeStdin = false;
  // Written to a pipe that is standard input, then closed; not with out = kFullNonBlocking,
  // whose pipe is read only once the program has ended.
  std::optional<std::string> in = std::nullopt;
  // When not 0, standard input is a packet-mode pipe and `in` is written in packets
  // of this many bytes (at most PIPE_BUF): each read the program makes takes at most one.
  std::size_t inPacketBytes = 0;
  std::vector<std::string> env = {};  // "NAME=value" settings added to the environment
};

struct RunResult {
  std::string out;
  std::string err;
  std::vector<std::size_t> outWrites;  // packet sizes, for Stream::kPacketPipe
  std::size_t prefilled = 0;           // bytes that filled a kFullNonBlocking pipe beforehand
  int exitCode = -1;                   // -1 when a signal ended the process
  int signal = 0;
};

RunResult run(const RunOptions& options);

// The DOM of the page `file` once headless Chromium has run its scripts (--dump-dom), with a
// fresh profile in `profileFolder`; --no-sandbox only when run as root, where Chromium needs it.
RunResult dumpDomInChromium(const std::string& file, const std::string& profileFolder);

}  // namespace banner::testing
