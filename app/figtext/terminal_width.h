// The controlling terminal's width, for -t.
#pragma once

namespace figtext {

// The columns of the process's controlling terminal (/dev/tty, whatever the
// standard streams are, as FIGlet asks it), or 0 when there is none or it does not say.
int terminalColumns() noexcept;

}  // namespace figtext
