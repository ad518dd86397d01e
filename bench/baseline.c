/* Whole-process baseline: the greeting's 369 bytes in the same five writes, and nothing else. */
#include <unistd.h>

/* Writes a fixed banner with one unbuffered write a row, which leaves little to measure beyond
   process start and five system calls. */
static const char kRows[5][75] = {
    "  _   _          _   _            __        __                 _       _\n",
    " | | | |   ___  | | | |   ___     \\ \\      / /   ___    _ __  | |   __| |\n",
    " | |_| |  / _ \\ | | | |  / _ \\     \\ \\ /\\ / /   / _ \\  | '__| | |  / _` |\n",
    " |  _  | |  __/ | | | | | (_) |     \\ V  V /   | (_) | | |    | | | (_| |\n",
    " |_| |_|  \\___| |_| |_|  \\___/       \\_/\\_/     \\___/  |_|    |_|  \\__,_|\n",
};
/* Bytes a row without the terminating zero: 73 + 4 * 74 = 369. */
static const unsigned kLengths[5] = {73, 74, 74, 74, 74};

int main(void) {
  for (int i = 0; i < 5; ++i) {
    /* A failed write ends the run with status 1. */
    if (write(STDOUT_FILENO, kRows[i], kLengths[i]) < 0) return 1;
  }
  return 0;
}
