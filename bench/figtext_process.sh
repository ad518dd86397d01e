#!/usr/bin/env bash
# Measures a whole `figtext "Hello World"` process (smushed, in standard) against
# the whole greeting in the same run: instructions under callgrind, the median
# wall time over interleaved runs (in ten rounds, the median round's ratio), and
# the peak resident set. The goals: at most 1.1 times the greeting's wall time and
# 1.3 times its instructions; it fails above 1.5 times the wall time. Then how much of the code a start runs lies
# outside the section that gathers it (tools/start_order.sh), and where the
# instructions of `figtext Hello` go: callgrind's inclusive costs, function by function.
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

# Rounds of interleaved runs; per round the ratio of the medians, so that a change of the
# machine's load between rounds moves both sides alike. The figures: the median round's.
rounds=10
per_round=$(((runs + rounds - 1) / rounds))
for ((round = 0; round < rounds; round++)); do
  "$work/process_runner" "$per_round" "$greeting" "$figtext" "Hello World" | paste -sd' '
done | awk '{ printf "%.2f %s %s %s %s\n", $3 / $1, $1, $3, $2, $4 }' | sort -n > "$work/rounds"
read -r _ greeting_us figtext_us greeting_kib figtext_kib < <(sed -n "$((rounds / 2 + 1))p" "$work/rounds")
ratio_range="$(head -n 1 "$work/rounds" | cut -d' ' -f1) to $(tail -n 1 "$work/rounds" | cut -d' ' -f1)"
greeting_ir=$(instructions "$greeting")
figtext_ir=$(instructions "$figtext" "Hello World")

row() {
  awk -v n="$1" -v g="$2" -v f="$3" -v goal="$4" \
    'BEGIN { printf "%-22s %14s %14s %10.2f %10s\n", n, f, g, f / g, goal }'
}
printf '%-22s %14s %14s %10s %10s\n' "" figtext greeting ratio goal
row "instructions" "$greeting_ir" "$figtext_ir" "1.3"
row "median wall time (us)" "$greeting_us" "$figtext_us" "1.1"
echo "wall time ratio over $rounds rounds of $per_round runs: $ratio_range"
row "peak resident (KiB)" "$greeting_kib" "$figtext_kib" ""
printf '%-22s %14s %14s\n' "executable (bytes)" "$(stat -c %s "$figtext")" "$(stat -c %s "$greeting")"

# How much of the code `figtext "Hello World"` runs lies outside the section that gathers a
# start's code (tools/start_order.sh): a few functions when the script is up to date.
valgrind --tool=callgrind --demangle=no --callgrind-out-file="$work/order.out" "$figtext" \
  "Hello World" >/dev/null 2>&1
sed -n "s/^c\{0,1\}fn=([0-9]*) \(.*\)\$/\1/p" "$work/order.out" | sed "s/'[0-9]*\$//" |
  LC_ALL=C sort -u >"$work/executed"
nm -S --defined-only "$figtext" | awk 'NF == 4 && $3 ~ /^[tTwWi]$/ { print $4, $1, $2 }' |
  LC_ALL=C sort -k1,1 >"$work/symbols"
readelf -SW "$figtext" | sed -n 's/.*\] \.text\.start *PROGBITS *\([0-9a-f]*\) [0-9a-f]* \([0-9a-f]*\).*/\1 \2/p' \
  >"$work/start"
read -r start_at start_size < "$work/start" || true
all=0 outside=0 outside_bytes=0
while read -r _ at size; do
  all=$((all + 16#$size))
  if [ -z "${start_at:-}" ] || ((16#$at < 16#$start_at || 16#$at >= 16#$start_at + 16#$start_size)); then
    outside=$((outside + 1)) outside_bytes=$((outside_bytes + 16#$size))
  fi
done < <(LC_ALL=C join "$work/executed" "$work/symbols")
if [ -z "${start_at:-}" ]; then
  echo "start-up code: figtext has no .text.start (linked without its start order)"
else
  echo "start-up code: $outside_bytes of $all bytes run lie outside .text.start, in $outside functions"
fi

# The command that shows it: callgrind_annotate --inclusive=yes on a callgrind run
# of `figtext Hello`; file names and paths left out, long names cut.
echo "figtext Hello, inclusive instructions (callgrind):"
valgrind --tool=callgrind --callgrind-out-file="$work/hello.out" "$figtext" Hello >/dev/null 2>"$work/hello.log"
callgrind_annotate --inclusive=yes "$work/hello.out" |
  sed -n '/file:function/,$p' |
  sed "1,2d; /^\$/d; /(below main)'2/d; s/???://; s/ \[[^]]*\]\$//" |
  sed 's/std::basic_string_view<char, std::char_traits<char> >/std::string_view/g' |
  head -n 30 | cut -c1-120
awk -v g="$greeting_us" -v f="$figtext_us" 'BEGIN { if (f > 1.5 * g) { print "figtext takes more than 1.5 times the greeting'"'"'s wall time"; exit 1 } }'
