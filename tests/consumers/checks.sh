# Shell helpers of tests/consumers/run.sh and tests/package/check.sh (sourced, not run).
# shellcheck shell=bash disable=SC2154,SC2034 # the sourcing script sets and reads the shared variables
# They expect: $work (a folder for logs), $here (tests/consumers), $version, $jobs, and set
# $failed to 1 when a check fails.

# check <label> <command...>: runs the command with its output in <label>.log and reports
# "<label>: passed" or "<label>: FAILED" with the log's end.
check() {
  local label=$1
  shift
  local log="$work/${label// /-}.log"
  if "$@" >"$log" 2>&1; then
    echo "$label: passed"
  else
    echo "$label: FAILED; the end of $log:"
    tail -n 30 "$log"
    failed=1
  fi
}

# runs_correctly <program...>: its output is the version line, then "Hi" in slant.
runs_correctly() {
  diff <(echo "banner $version"; cat "$here/app/expected.txt") <("$@")
}

# cmake_consumer <folder> <build> <cmake options...>: configures, builds and runs a consumer.
cmake_consumer() {
  local source=$1 build=$2
  shift 2
  rm -rf "$build"
  cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release "-DEXPECTED_VERSION=$version" "$@" &&
    cmake --build "$build" -j "$jobs" &&
    runs_correctly "$build/hello-world"
}

# pkg_config_consumer <prefix> <compiler>: builds the consumer with the flags pkg-config gives
# from the prefix's banner.pc, and runs it.
pkg_config_consumer() {
  local prefix=$1 compiler=$2
  local pc_file
  pc_file=$(find "$prefix" -name banner.pc) || return 1
  [ -n "$pc_file" ] || { echo "no banner.pc under $prefix"; return 1; }
  local flags
  flags=$(PKG_CONFIG_PATH=$(dirname "$pc_file") pkg-config --cflags --libs banner) || return 1
  # shellcheck disable=SC2086 # the flags are words
  "$compiler" -std=c++20 -Wall -Wextra -Werror -o "$work/pkg-config-app" "$here/app/main.cpp" \
    $flags &&
    LD_LIBRARY_PATH="$(dirname "$(dirname "$pc_file")")" runs_correctly "$work/pkg-config-app"
}
