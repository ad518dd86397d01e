#!/usr/bin/env bash
# Prints what `make test` ran and passed, from the logs its steps left in <logs folder>: the
# CTest runs, the fuzz runs, the consumer builds and the package checks. Its last line is
# "N passed, N failed, N skipped" alone, for whoever reads only that.
#   tests/summary.sh <logs folder>
set -euo pipefail
logs=$1
passed=0
failed=0
parts=()

skipped=0

# CTest's closing line: "100% tests passed, 0 tests failed out of 216", which counts skipped
# tests among the passed; they are listed after it as "  12 - Suite.Name (Skipped)".
for log in "$logs"/ctest-test.log "$logs"/ctest-sanitize.log; do
  [ -f "$log" ] || continue
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
  bad=$(sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/' <<<"$line")
  skip=$(grep -cE '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$log" || true)
  preset=$(basename "$log" .log)
  good=$((total - bad - skip))
  part="${preset#ctest-} preset $good/$total tests"
  [ "$skip" -eq 0 ] || part+=" ($skip skipped)"
  parts+=("$part")
  passed=$((passed + good))
  failed=$((failed + bad))
  skipped=$((skipped + skip))
done

# The other steps print one line per check: "<what>: passed" or "<what>: FAILED ...".
count_checks() {
  local log=$1 label=$2
  [ -f "$log" ] || return 0
  local good bad
  good=$(grep -cE ': passed$' "$log" || true)
  bad=$(grep -cE ': FAILED' "$log" || true)
  parts+=("$label $good/$((good + bad))")
  passed=$((passed + good))
  failed=$((failed + bad))
}
count_checks "$logs/fuzz.log" "fuzz targets"
count_checks "$logs/consumers.log" "consumer builds"
count_checks "$logs/package.log" "package checks"

summary=$(printf '%s, ' "${parts[@]}")
echo "make test ran: ${summary%, }"
echo "$passed passed, $failed failed, $skipped skipped"
