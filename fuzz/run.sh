#!/usr/bin/env bash
# Runs every fuzz target for a bounded time over its regression cases and seeds.
#   fuzz/run.sh <fuzz build folder> [seconds per target]
# A crash, a leak, a sanitizer report or a broken invariant makes it fail.
set -euo pipefail
build=$1
seconds=${2:-20}
here=$(cd "$(dirname "$0")" && pwd)
status=0
for target in fuzz_font_reader fuzz_bindata_read fuzz_layout fuzz_figfont_reader; do
  corpus="$build/fuzz/corpus/$target"
  artifacts="$build/fuzz/artifacts/$target/"
  mkdir -p "$corpus" "$artifacts" "$here/regressions/$target"
  echo "== $target: ${seconds}s"
  if ! "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$artifacts" \
      "$corpus" "$here/regressions/$target" "$build/fuzz/seeds/$target" \
      > "$build/fuzz/$target.log" 2>&1; then
    echo "$target FAILED; its log:"
    tail -n 60 "$build/fuzz/$target.log"
    status=1
    continue
  fi
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$build/fuzz/$target.log" || true
done
exit $status
