// Printing a figure: one unbuffered write per banner row.
#include <unistd.h>

#include "banner/figure.h"
#include "layout_or_end.h"
#include "process.h"

namespace banner {

void figure::Print() const {
  // Everything is laid out, the strict-mode test included, before the first byte is written.
  const Banner rows = layoutOrEndProcess(*this);
  for (std::size_t i = 0; i < rows.size(); ++i) process::writeAll(STDOUT_FILENO, rows.line(i));
}

}  // namespace banner
