#!/usr/bin/env bash
# figtext's whole process against FIGlet 2.2.5's on the same input, in the same run:
# wall time on "Hello World", 100,000 one-character lines and 10,000 characters of
# prose at 80 columns (the ratio per round, FIGlet's time over figtext's), and the
# peak resident set over streams of growing length and in a 1,024-row font.
#   bench/figtext_streams.sh <bench build folder> [rounds]
# A round runs each side `runs` times, taking turns (which goes first alternates),
# and keeps each side's best time; the figure is the median of the rounds' ratios.
# Peaks: figtext's largest over the rounds against FIGlet's smallest (FIGlet is
# linked dynamically, and its peak moves by about 100 KiB from run to run).
set -euo pipefail
build=$1
rounds=${2:-15}
runs=3
figtext="$build/app/figtext/figtext"
peer=$(cat "$build/bench/figlet_peer.txt")
fonts="$build/fonts"
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "$peer" ] || [ ! -x "$peer" ]; then
  echo "FIGlet 2.2.5's program is not at hand (no cached Debian figlet package); skipped"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Static and small, so that its own pages do not stand in for a child's peak.
cc -O2 -static -o "$work/stream_runner" "$here/stream_runner.c"

# The inputs. The prose is render_bench's, which bench/figlet_compare.sh times too.
"$build/bench/render_bench" --write-text="$work/prose"
: > "$work/empty"
# repeat <text> <bytes> <file>: the text again and again, cut to that many bytes.
repeat() {
  awk -v text="$1" -v bytes="$2" 'BEGIN { for (n = 0; n < bytes; n += length(text)) printf "%s", text }' > "$3"
  truncate -s "$2" "$3"
}
lines() { repeat 'a\n' "$(($1 * 2))" "$2"; }
sentences() { repeat 'The quick brown fox jumps over the lazy dog.\n' "$1" "$2"; }
one_line() { repeat 'The quick brown fox jumps over the lazy dog. ' "$1" "$2"; }
lines 100000 "$work/lines"
# A font of nothing but its header, 1,024 rows tall: each character it lacks ends
# a line of 1,024 empty rows, as FIGlet prints it.
printf 'flf2a$ 1024 1024 1 -1 0\n' > "$work/tall.flf"
head -c 5000 /dev/zero | tr '\0' x > "$work/lacking"

# Both sides must print the same bytes for the comparison to mean anything.
same() {
  local input=$1
  shift
  cmp -s <("$peer" -d "$fonts" "$@" < "$input") <("$figtext" "$@" < "$input") ||
    { echo "figtext's output differs from FIGlet's for $* on $(basename "$input")"; exit 1; }
}

# rounds_of <input> <arguments...>: the per-round lines of stream_runner, FIGlet first.
rounds_of() {
  local input=$1
  shift
  "$work/stream_runner" "$rounds" "$runs" "$input" "$peer" -d "$fonts" "$@" -- "$figtext" "$@"
}

summary() {
  awk -v name="$1" '
    function median(v, n,    i, j, t) {
      for (i = 2; i <= n; i++) {
        t = v[i]
        for (j = i - 1; j >= 1 && v[j] > t; j--) v[j + 1] = v[j]
        v[j + 1] = t
      }
      return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    {
      n++; figlet[n] = $1; figtext[n] = $2; ratio[n] = $1 / $2
      if (n == 1 || ratio[n] < low) low = ratio[n]
      if (n == 1 || ratio[n] > high) high = ratio[n]
    }
    END {
      printf "  %-34s %10.1f %10.1f %8.2f  (%.2f to %.2f)\n", name, median(figlet, n),
             median(figtext, n), median(ratio, n), low, high
    }'
}

echo "Whole processes, figtext against FIGlet 2.2.5 ($rounds rounds of $runs runs each):"
printf '  %-34s %10s %10s %8s\n' "" "FIGlet us" "figtext us" "ratio"
same "$work/empty" -f standard "Hello World"
rounds_of "$work/empty" -f standard "Hello World" | summary '"Hello World" (goal: 1.8)'
same "$work/lines" -f standard
rounds_of "$work/lines" -f standard | summary "100,000 one-character lines (3)"
same "$work/prose" -f standard
rounds_of "$work/prose" -f standard | summary "10,000 characters of prose (25)"

# peak <input> <arguments...>: "<FIGlet's smallest> <figtext's largest>" in KiB.
peak() {
  local input=$1
  shift
  "$work/stream_runner" 3 1 "$input" "$peer" -d "$fonts" "$@" -- "$figtext" "$@" |
    awk 'NR == 1 || $3 < f { f = $3 } $4 > t { t = $4 } END { print f, t }'
}
peak_row() {
  local name=$1 input=$2
  shift 2
  same "$input" "$@"
  read -r figlet_kib figtext_kib < <(peak "$input" "$@")
  awk -v n="$name" -v f="$figlet_kib" -v t="$figtext_kib" \
    'BEGIN { printf "  %-34s %10d %10d %8.2f\n", n, f, t, t / f }'
}

echo "Peak resident set (KiB), figtext's largest of 3 runs against FIGlet's smallest:"
printf '  %-34s %10s %10s %8s\n' "" "FIGlet" "figtext" "ratio"
# 1,000,000 as "1,000,000".
commas() { sed ':a;s/\B[0-9]\{3\}\>/,&/;ta' <<< "$1"; }
for n in 1000 10000 100000 1000000; do
  lines "$n" "$work/stream"
  peak_row "$(commas "$n") one-character lines" "$work/stream" -f standard
done
# FIGlet takes 24 s on 10 MB of them, figtext 0.35 s: 1 MB is enough to see.
for n in 10000 100000 1000000; do
  sentences "$n" "$work/stream"
  peak_row "$(commas "$n") bytes of 44-byte lines" "$work/stream" -f standard
done
for n in 10000 100000 1000000; do
  one_line "$n" "$work/stream"
  peak_row "$(commas "$n") bytes in one line" "$work/stream" -f standard
done
peak_row "5,000 lacking, 1,024-row font (2)" "$work/lacking" -d "$work" -f tall
