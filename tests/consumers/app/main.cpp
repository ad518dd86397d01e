// A consumer of the installed or embedded library: its version, then "Hi" in slant.
#include <iostream>

#include "banner/figure.h"
#include "banner/version.h"

static_assert(BANNER_VERSION ==
              BANNER_VERSION_MAJOR * 10000 + BANNER_VERSION_MINOR * 100 + BANNER_VERSION_PATCH);

int main() {
  std::cout << "banner " << BANNER_VERSION_STRING << '\n';
  for (const std::string& row : banner::NewFigure("Hi", "slant", false).Slicify()) {
    std::cout << row << '\n';
  }
}
