#!/usr/bin/env bash
# Times the engine's benchmarks of two bench builds in one session, side by side.
#   bench/compare_builds.sh <old bench build folder> <new bench build folder> [rounds] [cpu]
# The machine may be shared and its load may change from one second to the next: so in each
# round every benchmark runs in the old build and in the new one back to back (which goes first
# alternates), both pinned to one CPU, three repetitions each; per benchmark the figure is the
# median over the rounds of new/old (of the repetitions' median CPU times), with its range.
set -euo pipefail
old="$1/bench/render_bench"
new="$2/bench/render_bench"
rounds=${3:-9}
cpu=${4:-0}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for ((i = 0; i < rounds; i++)); do
  for name in $("$old" --benchmark_list_tests=true); do
    if ((i % 2 == 0)); then order="old new"; else order="new old"; fi
    for side in $order; do
      bench=$old
      [ "$side" = new ] && bench=$new
      taskset -c "$cpu" "$bench" --benchmark_filter="^${name}\$" --benchmark_repetitions=3 \
        --benchmark_min_time=0.2 --benchmark_report_aggregates_only=true --benchmark_format=csv \
        2> /dev/null |
        awk -F, -v side="$side" -v round="$i" '/_median"/ {
          gsub(/"/, "", $1); sub(/_median$/, "", $1); print round, side, $1, $4 }'
    done
  done
done > "$work/times"
printf "%-38s %12s %12s %8s  %s\n" "CPU ns, median over rounds" old new new/old range
awk '
  function median(values, n,    i, j, t) {
    for (i = 2; i <= n; i++) {
      t = values[i]
      for (j = i - 1; j >= 1 && values[j] > t; j--) values[j + 1] = values[j]
      values[j + 1] = t
    }
    return n % 2 ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2
  }
  { time[$3, $2, $1] = $4; names[$3] = 1; if ($1 + 1 > rounds) rounds = $1 + 1 }
  END {
    for (name in names) {
      low = 1e9; high = 0
      for (r = 0; r < rounds; r++) {
        o[r + 1] = time[name, "old", r]; w[r + 1] = time[name, "new", r]
        q[r + 1] = w[r + 1] / o[r + 1]
        if (q[r + 1] < low) low = q[r + 1]
        if (q[r + 1] > high) high = q[r + 1]
      }
      printf "%-38s %12.0f %12.0f %8.3f  %.2f to %.2f\n", name, median(o, rounds), median(w, rounds),
             median(q, rounds), low, high
    }
  }' "$work/times" | sort
