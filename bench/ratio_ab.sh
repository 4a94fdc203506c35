#!/bin/sh
# The wall ratio of two builds side by side: on each core given, RUNS runs of `play --all` of each,
# alternated A B A B, so that the machine's drift over minutes falls on both alike. Prints each
# build's median per core. Wall times on shared machines drift; compare only figures of one run.
#
# usage: bench/ratio_ab.sh A B [CORE...]   (default core 5; RUNS in the environment, default 15)
#   A_ARGS, B_ARGS  environment: extra play options for one build, such as `--content DIR` for an
#                   older build that needs the content of its own time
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
  # $3 is left unquoted on purpose: it holds zero or more options
  # shellcheck disable=SC2086
  taskset -c "$1" "$2" play --all $3 | sed -n 's/^summary:.* ratio \([0-9.]*\)x$/\1/p'
}
median() {
  sort -n "$1" | awk '{ r[NR] = $1 } END { print r[int((NR + 1) / 2)] }'
}

for core in "$@"; do
  : >"$tmp/a"
  : >"$tmp/b"
  for _ in $(seq "$runs"); do
    ratio "$core" "$a" "${A_ARGS:-}" >>"$tmp/a"
    ratio "$core" "$b" "${B_ARGS:-}" >>"$tmp/b"
  done
  echo "core $core: A $(median "$tmp/a")x  B $(median "$tmp/b")x  (medians of $runs runs each)"
done
