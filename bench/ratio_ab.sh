#!/bin/sh
# The wall ratio of two builds side by side: on each core given, RUNS runs of `play --all` of each,
# alternated A B A B, so that the machine's drift over minutes falls on both alike. Prints each
# build's median per core. Wall times on shared machines drift; compare only figures of one run.
#
# usage: bench/ratio_ab.sh A B [CORE...]   (default core 5; RUNS in the environment, default 15)
set -eu
[ $# -ge 2 ] || { echo "usage: bench/ratio_ab.sh A B [CORE...]" >&2; exit 2; }
a=$1
b=$2
shift 2
[ $# -gt 0 ] || set -- 5
runs=${RUNS:-15}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

ratio() {
  taskset -c "$1" "$2" play --all | sed -n 's/^summary:.* ratio \([0-9.]*\)x$/\1/p'
}
median() {
  sort -n "$1" | awk '{ r[NR] = $1 } END { print r[int((NR + 1) / 2)] }'
}

for core in "$@"; do
  : >"$tmp/a"
  : >"$tmp/b"
  for _ in $(seq "$runs"); do
    ratio "$core" "$a" >>"$tmp/a"
    ratio "$core" "$b" >>"$tmp/b"
  done
  echo "core $core: A $(median "$tmp/a")x  B $(median "$tmp/b")x  (medians of $runs runs each)"
done
