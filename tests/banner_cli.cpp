// Test-only entry: prints a phrase in a font, so the process tests can reach every outcome.
//
//   banner_cli <phrase> <font name> <strict: 0 or 1>
#include <cstring>

#include "banner/figure.h"

int main(int argc, char** argv) {
  if (argc != 4) return 64;
  const banner::figure myFigure =
      banner::NewFigure(argv[1], argv[2], std::strcmp(argv[3], "1") == 0);
  myFigure.Print();
}
