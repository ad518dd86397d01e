#!/usr/bin/env bash
# Measures the whole greeting process against a baseline that only writes the
# same 369 bytes in the same five writes: instructions under callgrind, median
# wall time over many runs, and peak resident memory (from wait4, and from GNU time when it is
# installed: Debian's `time`).
#   bench/whole_process.sh <hello-world> [runs]
# Every figure of docs/performance.md's table of the greeting is a line of what it prints.
set -euo pipefail
greeting=$(realpath "$1")
runs=${2:-2000}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cc -O2 -static -o "$work/baseline" "$here/baseline.c"
# Static and small, so that its own pages do not stand in for a child's peak.
cc -O2 -static -o "$work/process_runner" "$here/process_runner.c"
[ -n "${SKIP_CMP:-}" ] || cmp <("$greeting") <("$work/baseline") || { echo "the greeting's output differs from the baseline's"; exit 1; }

instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$1" >/dev/null 2>"$work/callgrind.log"
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/callgrind.log"
}

"$work/process_runner" "$runs" "$greeting" "$work/baseline" > "$work/times"
{ read -r greeting_us greeting_kib; read -r baseline_us baseline_kib; } < "$work/times"
greeting_ir=$(instructions "$greeting")
baseline_ir=$(instructions "$work/baseline")

row() { awk -v n="$1" -v g="$2" -v b="$3" 'BEGIN { printf "%-22s %14s %14s %10.2f\n", n, g, b, g / b }'; }
printf '%-22s %14s %14s %10s\n' "" greeting baseline ratio
row "instructions" "$greeting_ir" "$baseline_ir"
row "median wall time (us)" "$greeting_us" "$baseline_us"
row "peak resident (KiB)" "$greeting_kib" "$baseline_kib"
if [ -x /usr/bin/time ]; then
  gnu_time_kib() { /usr/bin/time -f %M "$1" 2>&1 >/dev/null | tail -n 1; }
  row "GNU time peak (KiB)" "$(gnu_time_kib "$greeting")" "$(gnu_time_kib "$work/baseline")"
fi
printf '%-22s %14s %14s\n' "executable (bytes)" "$(stat -c %s "$greeting")" "$(stat -c %s "$work/baseline")"
