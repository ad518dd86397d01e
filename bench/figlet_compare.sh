#!/usr/bin/env bash
# Times FIGlet 2.2.5's whole process on the 10,000-character text that render_bench
# lays out wrapped at 80 columns in standard, smushed, and gives the ratio.
#   bench/figlet_compare.sh <bench build folder> [runs]
set -euo pipefail
build=$1
runs=${2:-31}
bench="$build/bench/render_bench"
peer=$(cat "$build/bench/figlet_peer.txt")
fonts="$build/fonts"
if [ -z "$peer" ] || [ ! -x "$peer" ]; then
  echo "FIGlet 2.2.5's program is not at hand (no cached Debian figlet package); skipped"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" --write-text="$work/text"

# FIGlet reads the text from standard input, as one line.
times=()
for ((i = 0; i < runs; i++)); do
  start=$(date +%s%N)
  "$peer" -d "$fonts" -f standard < "$work/text" > /dev/null
  end=$(date +%s%N)
  times+=($(( (end - start) / 1000 )))
done
figlet_us=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
figlet_best_us=$(printf '%s\n' "${times[@]}" | sort -n | head -n 1)

# The median and the best of the benchmark's repetitions, in ns. On a shared machine
# the best of each side is the steadier figure; both are shown.
engine_ns() {
  "$bench" --benchmark_filter="^$1/10000\$" --benchmark_format=csv \
    --benchmark_repetitions=7 2>/dev/null |
    awk -F, -v name="\"$1/10000\"" '
      { unit = $5; t = $3; if (unit == "us") t *= 1000; if (unit == "ms") t *= 1000000 }
      $1 == name && (best == "" || t < best) { best = t }
      /_median"?,/ { median = t }
      END { print median, best }'
}
read -r rows_ns rows_best_ns <<< "$(engine_ns BM_RenderWrappedAt80)"
read -r text_ns text_best_ns <<< "$(engine_ns BM_RenderTextWrappedAt80)"
awk -v f="$figlet_us" -v fb="$figlet_best_us" -v r="$rows_ns" -v rb="$rows_best_ns" \
    -v t="$text_ns" -v tb="$text_best_ns" 'BEGIN {
  printf "10,000 characters, standard, smushed, wrapped at 80 (median, and best, of runs):\n"
  printf "  FIGlet 2.2.5 whole process:            %9.1f us   best %9.1f us\n", f, fb
  printf "  render, the rows as strings:           %9.1f us   best %9.1f us   ratios %.1f, best %.1f\n",
         r / 1000, rb / 1000, f * 1000 / r, fb * 1000 / rb
  printf "  renderText, the rows as one text:      %9.1f us   best %9.1f us   ratios %.1f, best %.1f\n",
         t / 1000, tb / 1000, f * 1000 / t, fb * 1000 / tb
  printf "  (goal: at least 50)\n"
}'

# Instructions under callgrind, which the machine's load does not change: FIGlet's
# whole process against the engine's render calls alone.
if command -v valgrind > /dev/null; then
  count() {
    valgrind --tool=callgrind --callgrind-out-file="$work/$1.out" "${@:2}" 2> "$work/$1.log" > /dev/null
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/$1.log"
  }
  figlet_ir=$(count figlet "$peer" -d "$fonts" -f standard < "$work/text")
  rows_ir=$(count rows --collect-atstart=no "--toggle-collect=banner::render*char32_t*" \
    "$bench" --render-once)
  text_ir=$(count text --collect-atstart=no "--toggle-collect=banner::renderText*char32_t*" \
    "$bench" --render-text-once)
  awk -v f="$figlet_ir" -v r="$rows_ir" -v t="$text_ir" 'BEGIN {
    printf "  instructions: FIGlet %d, render %d (ratio %.1f), renderText %d (ratio %.1f)\n",
           f, r, f / r, t, f / t
  }'
fi
