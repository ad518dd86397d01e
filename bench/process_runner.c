/* Runs two programs many times, alternating so that both meet the same machine
 * load, with standard output on /dev/null. Prints, for each, the median wall
 * time in microseconds and the largest peak resident set in KiB.
 *   process_runner <runs> <program A> <program B> [arguments of B...] */
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static int compare(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return x < y ? -1 : x > y;
}

/* Runs `program` once; returns its wall time in microseconds, or -1 on failure. */
static double runOnce(char** argv, posix_spawn_file_actions_t* actions, long* peak) {
  char* program = argv[0];
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t pid;
  if (posix_spawn(&pid, program, actions, NULL, argv, environ) != 0) return -1;
  int status;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  clock_gettime(CLOCK_MONOTONIC, &end);
  if (usage.ru_maxrss > *peak) *peak = usage.ru_maxrss;
  return (double)(end.tv_sec - start.tv_sec) * 1e6 + (double)(end.tv_nsec - start.tv_nsec) / 1e3;
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: process_runner <runs> <program A> <program B> [arguments of B...]\n");
    return 2;
  }
  /* A runs alone; B with the arguments that follow it, argv's own NULL ending them. */
  char* programA[] = {argv[2], NULL};
  char** programs[2] = {programA, &argv[3]};
  const int runs = atoi(argv[1]);
  double* times[2] = {calloc((size_t)runs, sizeof(double)), calloc((size_t)runs, sizeof(double))};
  long peak[2] = {0, 0};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  for (int i = 0; i < runs; ++i) {
    for (int p = 0; p < 2; ++p) {
      /* Alternate which goes first, so neither always follows the other. */
      const int which = (i & 1) ? 1 - p : p;
      times[which][i] = runOnce(programs[which], &actions, &peak[which]);
      if (times[which][i] < 0) return 1;
    }
  }
  for (int p = 0; p < 2; ++p) {
    qsort(times[p], (size_t)runs, sizeof(double), compare);
    printf("%.1f %ld\n", times[p][runs / 2], peak[p]);
  }
  return 0;
}
