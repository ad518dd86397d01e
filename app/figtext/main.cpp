// figtext's entry: reads the command line, runs it, and maps how it ended to the exit status.
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include "command_line.h"
#include "output.h"
#include "run.h"
#include "terminal_width.h"

namespace {

// The one place a run's end becomes the process's: 0 when done; otherwise the
// error's message, once, on standard error, and 1. (A reader of standard
// output that has gone ends the process by SIGPIPE inside Output instead.)
int exitStatus(const figtext::Outcome& outcome) {
  if (outcome.ok()) return EXIT_SUCCESS;
  const std::string message = "figtext: " + outcome.error().message + "\n";
  // Best effort: nothing is left to tell about a standard error that fails,
  // and a standard error whose reader has gone must not change the status.
  std::signal(SIGPIPE, SIG_IGN);
  [[maybe_unused]] const ssize_t ignored = write(STDERR_FILENO, message.data(), message.size());
  return EXIT_FAILURE;
}

}  // namespace

int main(int argc, char** argv) {
  // Running out of memory anywhere is an error like any other, not an abort.
  try {
    const auto variable = [](const char* name) -> std::string_view {
      const char* value = std::getenv(name);
      return value != nullptr ? value : "";
    };
    const figtext::Surroundings surroundings{
        variable("FIGLET_FONTDIR"), FIGTEXT_FONT_DIR,
        &figtext::terminalColumns,  {variable("LC_ALL"), variable("LC_CTYPE"), variable("LANG")},
        isatty(STDERR_FILENO) == 1, !variable("NO_COLOR").empty(),
    };
    banner::Result<figtext::CommandLine> commandLine =
        figtext::parseCommandLine(argc, argv, surroundings);
    if (!commandLine.ok()) return exitStatus(banner::Error(std::move(commandLine).error()));
    return exitStatus(figtext::run(*commandLine, STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO));
  } catch (const std::bad_alloc&) {
    return exitStatus(banner::Error{banner::ErrorKind::kOutOfMemory, "out of memory"});
  }
}
