#!/usr/bin/env bash
# Times FIGlet 2.2.5's whole process on the 10,000-character text that render_bench
# lays out wrapped at 80 columns in standard, smushed, and gives the ratio.
#   bench/figlet_compare.sh <bench build folder> [rounds]
# The machine may be shared, and its load can change from one second to the next: so
# each round times FIGlet and the library back to back (FIGlet's best of 5 runs, the
# library's best of 5 calls, each way), and the ratio is taken per round. The
# median of the rounds' ratios is the figure; the best of each side over all rounds
# is shown as well.
set -euo pipefail
build=$1
rounds=${2:-15}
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
figlet_best_us() {
  local best=""
  for ((k = 0; k < 5; k++)); do
    local start end us
    start=$(date +%s%N)
    "$peer" -d "$fonts" -f standard < "$work/text" > /dev/null
    end=$(date +%s%N)
    us=$(( (end - start) / 1000 ))
    if [ -z "$best" ] || [ "$us" -lt "$best" ]; then best=$us; fi
  done
  echo "$best"
}

# One line per round: FIGlet's best (us), then render's and renderText's best and
# median calls (ns).
for ((i = 0; i < rounds; i++)); do
  figlet=$(figlet_best_us)
  calls=$("$bench" --time-calls=5)
  echo "$figlet $calls"
done | awk '{ print $1, $3, $4, $6, $7 }' > "$work/rounds"

awk '
  function median(values, n,    i, j, t) {
    for (i = 2; i <= n; i++) {
      t = values[i]
      for (j = i - 1; j >= 1 && values[j] > t; j--) values[j + 1] = values[j]
      values[j + 1] = t
    }
    return n % 2 ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2
  }
  {
    n++
    figlet[n] = $1; rows[n] = $2 / 1000; text[n] = $4 / 1000
    rowsRatio[n] = $1 / rows[n]; textRatio[n] = $1 / text[n]
    if (n == 1 || $1 < bestFiglet) bestFiglet = $1
    if (n == 1 || rows[n] < bestRows) bestRows = rows[n]
    if (n == 1 || text[n] < bestText) bestText = text[n]
    if (n == 1 || textRatio[n] < lowText) lowText = textRatio[n]
    if (n == 1 || textRatio[n] > highText) highText = textRatio[n]
  }
  END {
    printf "10,000 characters, standard, smushed, wrapped at 80 (%d rounds, each side timed back to back):\n", n
    printf "  FIGlet 2.2.5 whole process:       median of rounds %9.1f us   best %9.1f us\n", median(figlet, n), bestFiglet
    printf "  render, the rows as strings:      median of rounds %9.1f us   best %9.1f us\n", median(rows, n), bestRows
    printf "  renderText, the rows as one text: median of rounds %9.1f us   best %9.1f us\n", median(text, n), bestText
    printf "  ratio to FIGlet, per round: render median %.1f; renderText median %.1f (lowest %.1f, highest %.1f)\n",
           median(rowsRatio, n), median(textRatio, n), lowText, highText
    printf "  ratio of the bests: render %.1f, renderText %.1f (goal: at least 50)\n",
           bestFiglet / bestRows, bestFiglet / bestText
  }' "$work/rounds"

# Instructions under callgrind, which the machine's load does not change: FIGlet's
# whole process against the engine's render calls alone.
if command -v valgrind > /dev/null; then
  count() {
    valgrind --tool=callgrind --callgrind-out-file="$work/$1.out" "${@:2}" 2> "$work/$1.log" > /dev/null
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/$1.log"
  }
  figlet_ir=$(count figlet "$peer" -d "$fonts" -f standard < "$work/text")
  # The calls the rounds time: from UTF-8 text, its decoding included.
  render_call='banner::render?abi:cxx11?(std::basic_string_view<char,*'
  text_call='banner::renderText?abi:cxx11?(std::basic_string_view<char,*'
  rows_ir=$(count rows --collect-atstart=no "--toggle-collect=$render_call" "$bench" --render-once)
  text_ir=$(count text --collect-atstart=no "--toggle-collect=$text_call" "$bench" --render-text-once)
  varied_ir=$(count varied --collect-atstart=no "--toggle-collect=$text_call" \
    "$bench" --render-text-once=varied)
  awk -v f="$figlet_ir" -v r="$rows_ir" -v t="$text_ir" -v v="$varied_ir" 'BEGIN {
    printf "  instructions: FIGlet %d, render %d (ratio %.1f), renderText %d (ratio %.1f)\n",
           f, r, f / r, t, f / t
    printf "  renderText on words that seldom repeat (no FIGlet run): %d\n", v
  }'
fi
