#!/bin/sh
# The figures of record for one whole headless game (`wrenly play --all`):
#   - instructions: callgrind's "Collected" total without --trace (budget: 300 M), and with it; the
#     trace's own cost per line, (traced - plain) / lines (budget: 1,500);
#   - wall ratio: the median of the summary line's "ratio" over RUNS plain runs;
#   - peak memory: the maximum resident set of one plain run, and of three rounds of the whole game
#     in one run (`--repeat 3`, over an hour of virtual time), which must stay within 1 MiB of it.
# Wall times drift on shared machines; the instruction counts are the figures to compare.
#
# usage: bench/measure.sh [WRENLY] [-- extra play options]
#   WRENLY  the binary (default: build/release/app/wrenly, built from the release preset)
#   RUNS    environment: wall-ratio runs (default 9)
#   CORE    environment: the core the wall-ratio runs are pinned to (default: none, the system's choice)
set -eu
cd "$(dirname "$0")/.."
wrenly=build/release/app/wrenly
if [ $# -gt 0 ] && [ "$1" != "--" ]; then
  wrenly=$1
  shift
fi
[ $# -gt 0 ] && [ "$1" = "--" ] && shift
runs=${RUNS:-9}
[ -x "$wrenly" ] || { echo "measure: no binary at $wrenly (cmake --preset release && cmake --build build/release --target wrenly)" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The "Collected : N" line of one run under callgrind.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$wrenly" play --all "$@" >/dev/null 2>"$tmp/cg" ||
    { cat "$tmp/cg" >&2; exit 1; }
  sed -n 's/.*Collected : *\([0-9]*\).*/\1/p' "$tmp/cg"
}

plain=$(instructions "$@")
traced=$(instructions --trace "$tmp/trace.jsonl" "$@")

pin=""
[ -n "${CORE:-}" ] && pin="taskset -c $CORE"
for _ in $(seq "$runs"); do
  $pin "$wrenly" play --all "$@" | sed -n 's/^summary:.* ratio \([0-9.]*\)x$/\1/p'
done | sort -n >"$tmp/ratios"
median=$(awk '{ r[NR] = $1 } END { print r[int((NR + 1) / 2)] }' "$tmp/ratios")

/usr/bin/time -f %M -o "$tmp/rss" "$wrenly" play --all "$@" >/dev/null
/usr/bin/time -f %M -o "$tmp/rss3" "$wrenly" play --all --repeat 3 "$@" >/dev/null

lines=$(wc -l <"$tmp/trace.jsonl")

awk -v p="$plain" -v t="$traced" -v l="$lines" -v m="$median" -v runs="$runs" -v rss="$(cat "$tmp/rss")" \
  -v rss3="$(cat "$tmp/rss3")" -v core="${CORE:+ on core $CORE}" 'BEGIN {
  printf "instructions           %d (%.1f M; budget 300 M: %s)\n", p, p / 1e6, p <= 300e6 ? "kept" : "OVER"
  printf "instructions --trace   %d (%.1f M), %d lines\n", t, t / 1e6, l
  printf "trace cost per line    %.0f (budget 1,500: %s)\n", (t - p) / l, (t - p) / l <= 1500 ? "kept" : "OVER"
  printf "wall ratio median      %sx over %d runs%s\n", m, runs, core
  printf "peak resident          %.1f MiB\n", rss / 1024
  printf "peak resident, 3 rounds %.1f MiB (%+.2f MiB)\n", rss3 / 1024, (rss3 - rss) / 1024
}'
