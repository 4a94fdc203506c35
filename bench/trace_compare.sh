#!/bin/sh
# Checks that a change kept behaviour: two builds of `wrenly` must write the same trace, byte for
# byte, for `wrenly play --all` in both layouts and several seeds.
#
# usage: bench/trace_compare.sh BEFORE AFTER
#   BEFORE, AFTER  the two `wrenly` binaries (for instance a release build of main and of the branch)
#   SEEDS          environment: the seeds to play (default "1 2 7 1234")
# Exit status: 0 every trace matches, 1 one differs (its first differing line is printed).
# A build from before touch points were written as their floats' shortest digits differs in those
# alone: bench/touch_points_diff.py compares two such traces line by line.
set -eu
[ $# -eq 2 ] || { echo "usage: bench/trace_compare.sh BEFORE AFTER" >&2; exit 2; }
before=$1
after=$2
seeds=${SEEDS:-1 2 7 1234}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
for layout in wide narrow; do
  for seed in $seeds; do
    for side in before after; do
      eval bin=\$$side
      "$bin" play --all --layout "$layout" --seed "$seed" --trace "$tmp/$side.jsonl" >/dev/null ||
        { echo "trace_compare: $bin stopped (layout $layout, seed $seed)" >&2; status=1; }
    done
    if cmp -s "$tmp/before.jsonl" "$tmp/after.jsonl"; then
      echo "same      layout $layout seed $seed ($(wc -l <"$tmp/after.jsonl") lines)"
    else
      echo "DIFFERENT layout $layout seed $seed"
      diff "$tmp/before.jsonl" "$tmp/after.jsonl" | head -6
      status=1
    fi
  done
done
exit $status
