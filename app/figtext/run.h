// Runs a parsed figtext command: the banners of the text or of the input, or an extra.
#pragma once

#include "command_line.h"
#include "outcome.h"

namespace figtext {

// Reads standard input from `inFd` (when the command has no words) and writes
// to `outFd`; a notice that is no error (--missing=warn) goes to `errFd`.
// Errors carry the message that figtext prints after "figtext: ".
Outcome run(const CommandLine& line, int inFd, int outFd, int errFd);

}  // namespace figtext
