/* Runs two command lines on the same standard input, round after round, with
 * standard output on /dev/null, and prints a line per round: each one's best wall
 * time in microseconds over the round's runs and its largest peak resident set in
 * KiB ("<A us> <B us> <A KiB> <B KiB>"). Within a round the two take turns, and
 * which goes first alternates, so that both meet the same machine load.
 *   stream_runner <rounds> <runs a round> <input file> <program A> [arguments...]
 *                 -- <program B> [arguments...] */
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

/* Runs `argv` once on `input`; returns its wall time in microseconds, or -1 when it
 * could not run or did not exit with status 0. */
static double runOnce(char** argv, const char* input, long* peak) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t pid;
  const int spawned = posix_spawn(&pid, argv[0], &actions, NULL, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return -1;
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  *peak = usage.ru_maxrss;
  return (double)(end.tv_sec - start.tv_sec) * 1e6 + (double)(end.tv_nsec - start.tv_nsec) / 1e3;
}

int main(int argc, char** argv) {
  int split = 0;
  for (int i = 4; i < argc && split == 0; ++i) {
    if (strcmp(argv[i], "--") == 0) split = i;
  }
  if (argc < 7 || split <= 4 || split + 1 >= argc) {
    fprintf(
        stderr,
        "usage: stream_runner <rounds> <runs> <input> <program A> [args] -- <program B> [args]\n");
    return 2;
  }
  argv[split] = NULL; /* ends A's arguments; B's end with argv's own NULL */
  char** programs[2] = {&argv[4], &argv[split + 1]};
  const int rounds = atoi(argv[1]);
  const int runs = atoi(argv[2]);
  const char* input = argv[3];
  int turn = 0;
  for (int round = 0; round < rounds; ++round) {
    double best[2] = {-1, -1};
    long peak[2] = {0, 0};
    for (int run = 0; run < runs; ++run, ++turn) {
      for (int p = 0; p < 2; ++p) {
        const int which = (turn & 1) ? 1 - p : p;
        long kib = 0;
        const double us = runOnce(programs[which], input, &kib);
        if (us < 0) {
          fprintf(stderr, "stream_runner: %s failed\n", programs[which][0]);
          return 1;
        }
        if (best[which] < 0 || us < best[which]) best[which] = us;
        if (kib > peak[which]) peak[which] = kib;
      }
    }
    printf("%.1f %.1f %ld %ld\n", best[0], best[1], peak[0], peak[1]);
    fflush(stdout);
  }
  return 0;
}
