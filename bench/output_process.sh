#!/usr/bin/env bash
# Times whole processes that print a banner of 10,000 characters in standard, wrapped at 80
# columns: the library's (bench/rainbow_banner) in TOIlet's rainbow as UTF-8 and plain, and TOIlet's
# own `toilet --gay -E utf8` and plain, in the same run: the median wall time over interleaved
# runs, and the peak resident set (with GNU time, Debian's `time`).
#   bench/output_process.sh <rainbow_banner> <folder of standard.flf> [runs]
# The goal: the rainbow banner in at most twice the plain banner's time (bench/output_bench
# checks it on the library's calls, without the process around them).
set -euo pipefail
banner=$(realpath "$1")
fonts=$(realpath "$2")
runs=${3:-20}
toilet=$(command -v toilet || true)

text=""
while [ ${#text} -lt 10000 ]; do text+="The quick brown fox jumps over the lazy dog. "; done
text=${text:0:10000}

# The commands, a line each: a name, then the command's words.
commands=("ours-rainbow|$banner|$text" "ours-plain|$banner|--plain|$text")
if [ -n "$toilet" ]; then
  commands+=("toilet-rainbow|$toilet|-d|$fonts|-f|standard|--gay|-E|utf8|$text"
             "toilet-plain|$toilet|-d|$fonts|-f|standard|-E|utf8|$text")
else
  echo "no toilet program (Debian's toilet): TOIlet is left out"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run of a command, its wall time in microseconds appended to its file.
run_once() {
  local name=$1; shift
  local start=$EPOCHREALTIME
  "$@" > /dev/null
  local end=$EPOCHREALTIME
  echo $(( ${end/./} - ${start/./} )) >> "$work/$name"
}

for ((i = 0; i < runs; i++)); do
  for entry in "${commands[@]}"; do
    IFS='|' read -r -a words <<< "$entry"
    run_once "${words[@]}"
  done
done

median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
peak() {
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1
  else
    echo "?"
  fi
}

printf '%-16s %12s %12s\n' "" "wall (us)" "peak (KiB)"
for entry in "${commands[@]}"; do
  IFS='|' read -r -a words <<< "$entry"
  printf '%-16s %12s %12s\n' "${words[0]}" "$(median "$work/${words[0]}")" "$(peak "${words[@]:1}")"
done
rainbow=$(median "$work/ours-rainbow")
plain=$(median "$work/ours-plain")
awk -v r="$rainbow" -v p="$plain" 'BEGIN { printf "ours, rainbow over plain: %.2f\n", r / p }'
if [ -n "$toilet" ]; then
  awk -v r="$rainbow" -v t="$(median "$work/toilet-rainbow")" \
      'BEGIN { printf "TOIlet over ours, rainbow: %.1f\n", t / r }'
fi
