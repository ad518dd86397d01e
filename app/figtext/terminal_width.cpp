// The controlling terminal's width, for -t.
#include "terminal_width.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace figtext {

int terminalColumns() noexcept {
  const int tty = open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return 0;
  winsize size{};
  const int asked = ioctl(tty, TIOCGWINSZ, &size);
  close(tty);
  return asked == 0 ? size.ws_col : 0;
}

}  // namespace figtext
