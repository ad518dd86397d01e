// Runs a parsed figtext command: the banner of the text or of each input line, or one of the
// extras.
#include "run.h"

#include "info_code.h"
#include "output.h"
#include "usage.h"

namespace figtext {

Outcome run(const CommandLine& line, int inFd, int outFd) {
  (void)inFd;
  Output out(outFd, line.format == OutputFormat::kHtml ? Output::Form::kHtml : Output::Form::kText);
  Outcome written = Done{};
  switch (line.task) {
    case Task::kHelp:
      written = out.write(helpText());
      break;
    case Task::kInfoCode:
      written = out.write(infoCodeText(line, line.infoCode));
      break;
    default:
      return banner::Error{banner::ErrorKind::kNotFound, "not built yet"};
  }
  if (!written.ok()) return written;
  return out.finish();
}

}  // namespace figtext
