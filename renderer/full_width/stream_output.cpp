// Printing a figure to a C++ output stream, through its buffer.
#include <ostream>

#include "banner/figure.h"
#include "layout_or_end.h"

namespace banner {

std::ostream& figure::Print(std::ostream& out) const {
  const Banner rows = layoutOrEndProcess(*this);
  return out.write(rows.text.data(), static_cast<std::streamsize>(rows.text.size()));
}

}  // namespace banner
