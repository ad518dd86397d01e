// The greeting: "Hello World" in the default font, strict about its characters.
#include "banner/figure.h"

int main() {
  const banner::figure myFigure = banner::NewFigure("Hello World", "", true);
  myFigure.Print();
}
