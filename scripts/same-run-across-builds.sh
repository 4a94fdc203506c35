#!/bin/sh
# The same seed, content and input give the same run, whichever build plays it and wherever the
# allocator puts things: one random-input exercise per layout must write byte for byte the same
# trace in the three builds given, and `wrenly play --all` the same trace with every allocation
# served by its own mapping (blocks then land elsewhere and are seldom handed out again at once).
#
# usage: scripts/same-run-across-builds.sh RELEASE ASAN CLANG
#   RELEASE, ASAN, CLANG  `wrenly` built by the release preset, the asan preset and clang
#   EVENTS, SEED          environment: the exercise's gestures (default 20000) and seed (default 1)
# Exit status: 0 every trace matches, 1 a run failed or a trace differs (one line says which and
# where), 2 bad arguments.
set -eu
[ $# -eq 3 ] || { echo "usage: scripts/same-run-across-builds.sh RELEASE ASAN CLANG" >&2; exit 2; }
release=$1
asan=$2
clang=$3
for bin in "$release" "$asan" "$clang"; do
  [ -x "$bin" ] || { echo "same-run-across-builds: $bin is not an executable" >&2; exit 2; }
done
events=${EVENTS:-20000}
seed=${SEED:-1}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Runs one build with the given arguments and a trace into $tmp/$name.jsonl; the sanitizers stop the
# run at their first report. A failed run is named with the last line it printed.
run() {
  name=$1
  shift
  if ! ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      "$@" --trace "$tmp/$name.jsonl" >"$tmp/$name.out" 2>&1; then
    echo "same-run-across-builds: $* stopped: $(tail -n 1 "$tmp/$name.out")" >&2
    exit 1
  fi
}

# The first line where the trace differs from the one it must equal.
same() {
  if ! cmp -s "$tmp/$1.jsonl" "$tmp/$2.jsonl"; then
    line=$(cmp "$tmp/$1.jsonl" "$tmp/$2.jsonl" 2>/dev/null | sed -n 's/.* line \([0-9]*\).*/\1/p')
    echo "same-run-across-builds: $3: the trace of $2 differs from that of $1 from line ${line:-1} on" >&2
    exit 1
  fi
}

for layout in wide narrow; do
  for build in release asan clang; do
    eval bin=\$$build
    run "exercise-$layout-$build" "$bin" exercise --events "$events" --layout "$layout" --seed "$seed"
  done
  for build in asan clang; do
    same "exercise-$layout-release" "exercise-$layout-$build" "wrenly exercise --layout $layout --seed $seed"
  done
  echo "same      exercise, layout $layout, seed $seed: release, asan and clang"

  run "play-$layout" "$release" play --all --layout "$layout" --seed "$seed"
  run "play-$layout-mmap" env GLIBC_TUNABLES=glibc.malloc.mmap_threshold=0 \
    "$release" play --all --layout "$layout" --seed "$seed"
  same "play-$layout" "play-$layout-mmap" "wrenly play --all --layout $layout under glibc.malloc.mmap_threshold=0"
  echo "same      play --all, layout $layout, seed $seed: with and without the malloc tunable"
done
