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

engine_ns=$("$bench" --benchmark_filter='^BM_RenderWrappedAt80/10000$' --benchmark_format=csv \
              --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
            awk -F, '/_median"?,/ { unit = $5; t = $3; if (unit == "us") t *= 1000; if (unit == "ms") t *= 1000000; print t }')
awk -v f="$figlet_us" -v e="$engine_ns" 'BEGIN {
  printf "10,000 characters, standard, smushed, wrapped at 80:\n"
  printf "  FIGlet 2.2.5 whole process (median of runs): %12.1f us\n", f
  printf "  engine render in the library (median):       %12.1f us\n", e / 1000
  printf "  ratio: %.1f (goal: at least 50)\n", f * 1000 / e
}'

# Instructions under callgrind, which the machine's load does not change: FIGlet's
# whole process against the engine's render call alone.
if command -v valgrind > /dev/null; then
  valgrind --tool=callgrind --callgrind-out-file="$work/figlet.out" \
    "$peer" -d "$fonts" -f standard < "$work/text" > /dev/null 2> "$work/figlet.log"
  valgrind --tool=callgrind --callgrind-out-file="$work/engine.out" --collect-atstart=no \
    "--toggle-collect=banner::render*char32_t*" "$bench" --render-once 2> "$work/engine.log"
  figlet_ir=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/figlet.log")
  engine_ir=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/engine.log")
  awk -v f="$figlet_ir" -v e="$engine_ir" 'BEGIN {
    printf "  instructions: FIGlet %d, engine %d, ratio %.1f\n", f, e, f / e
  }'
fi
