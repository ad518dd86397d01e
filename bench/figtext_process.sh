#!/usr/bin/env bash
# Measures a whole `figtext "Hello World"` process (smushed, in standard) against
# the whole greeting in the same run: instructions under callgrind, the median
# wall time over interleaved runs, and the peak resident set. The goal is a
# wall-time ratio of at most 1.5.
#   bench/figtext_process.sh <hello-world> <figtext> [runs]
set -euo pipefail
greeting=$(realpath "$1")
figtext=$(realpath "$2")
runs=${3:-2000}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Static and small, so that its own pages do not stand in for a child's peak.
cc -O2 -static -o "$work/process_runner" "$here/process_runner.c"

instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$@" >/dev/null 2>"$work/callgrind.log"
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/callgrind.log"
}

"$work/process_runner" "$runs" "$greeting" "$figtext" "Hello World" > "$work/times"
{ read -r greeting_us greeting_kib; read -r figtext_us figtext_kib; } < "$work/times"
greeting_ir=$(instructions "$greeting")
figtext_ir=$(instructions "$figtext" "Hello World")

row() { awk -v n="$1" -v g="$2" -v f="$3" 'BEGIN { printf "%-22s %14s %14s %10.2f\n", n, f, g, f / g }'; }
printf '%-22s %14s %14s %10s\n' "" figtext greeting ratio
row "instructions" "$greeting_ir" "$figtext_ir"
row "median wall time (us)" "$greeting_us" "$figtext_us"
row "peak resident (KiB)" "$greeting_kib" "$figtext_kib"
printf '%-22s %14s %14s\n' "executable (bytes)" "$(stat -c %s "$figtext")" "$(stat -c %s "$greeting")"
awk -v g="$greeting_us" -v f="$figtext_us" 'BEGIN { if (f > 1.5 * g) { print "figtext takes more than 1.5 times the greeting'"'"'s wall time"; exit 1 } }'
