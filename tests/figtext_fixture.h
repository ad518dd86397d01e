// What figtext's process tests share: fixture fonts, a runner and an interactive session.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "process_runner.h"

namespace banner::testing {

inline constexpr std::string_view kTinyComment =
    "a fixture font: each glyph is its character and a hardblank over an underscore and it";

// A temporary folder, made once per test program and removed at its end, holding:
//   tiny.flf      height 2, fitting by default; glyph c is "c$" over "_c"
//   standard.flf  a copy of tiny, shadowed by the built-in standard
//   Term.flf      a copy of tiny, named as the built-in term is but for case
//   zero.flf      tiny with a glyph 0 ("?$" over "_?"), which stands in for what it lacks
//   stack.flf     height 2, one column wide, for vertical layouts (see stackFont)
//   broken.flf    not a font (no header)
//   folder.flf/   a directory
//   shift.flc     translates a-c to x-z
//   utf8.flc      reads the input as UTF-8
//   bad.flc       a control file whose "t" command lacks its characters
//   negative.flc  translates a to the code -5
class FixtureFolder {
 public:
  FixtureFolder();
  ~FixtureFolder();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

const FixtureFolder& fixtureFolder();

// Runs figtext with `args` after its path, with LC_ALL, LC_CTYPE and LANG
// unset but for what options.env sets.
RunResult figtext(std::vector<std::string> args, RunOptions options = {});

// figtext (or any program) with its standard input and output on pipes the test
// holds, to see what it writes before the next input exists. Reads give up
// after a generous 20 seconds, so a fault fails the test instead of hanging it.
class Session {
 public:
  // `nonBlockingInput` leaves standard input's pipe non-blocking, as some parents do.
  explicit Session(const std::vector<std::string>& argv, bool nonBlockingInput = false);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void write(std::string_view bytes);
  void closeInput();
  // Reads until at least `count` bytes have come (or the time runs out) and returns them.
  std::string readAtLeast(std::size_t count);
  // Reads until what came ends with `ending` (or the time runs out).
  std::string readUntil(std::string_view ending);
  std::string readToEnd();
  // The exit status, or 128 plus the signal that ended it.
  int wait();

 private:
  bool readSome(std::string& into);

  pid_t child_ = -1;
  int in_ = -1;
  int out_ = -1;
};

}  // namespace banner::testing
