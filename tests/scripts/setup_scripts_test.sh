#!/bin/sh
# The set-up scripts played against stand-in tools in a scratch copy of the repository, one case a
# block: each case names what it checks and fails with the line that was wrong.
#   sh setup_scripts_test.sh REPOSITORY
set -u
repo=$1
# The cases say themselves what the environment asks; none is inherited from the run that started them.
unset WRENLY_WERROR WRENLY_BUILD_DIR
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

# A copy holding only the scripts, with a folder of stand-in tools that log how they were called.
fresh() {
    rm -rf "$scratch/repo" "$scratch/bin" "$scratch/calls"
    mkdir -p "$scratch/repo/scripts" "$scratch/repo/.ci" "$scratch/repo/fuzz/corpus" "$scratch/bin"
    cp "$repo/scripts/setup" "$scratch/repo/scripts/setup"
    cp "$repo/dev" "$scratch/repo/dev"
    cp "$repo/.ci/run" "$scratch/repo/.ci/run"
    cp "$repo/fuzz/CMakeLists.txt" "$scratch/repo/fuzz/CMakeLists.txt"
    : >"$scratch/calls"
    for tool in apt-get cmake ctest sudo; do
        printf '#!/bin/sh\necho "%s $*" >>"%s"\n' "$tool" "$scratch/calls" >"$scratch/bin/$tool"
    done
    printf '#!/bin/sh\nexit 1\n' >>"$scratch/bin/sudo" # sudo that asks for a password
    printf '#!/bin/sh\necho "${FAKE_UID:-0}"\n' >"$scratch/bin/id"
    # dpkg-query: every package installed unless FAKE_MISSING says none is.
    printf '#!/bin/sh\n[ -n "${FAKE_MISSING:-}" ] && exit 1\necho "install ok installed"\n' >"$scratch/bin/dpkg-query"
    chmod +x "$scratch/bin/"*
}

# --- scripts/setup, as a user without root: the line to run names update first and the right packages.
fresh
out=$(PATH="$scratch/bin:$PATH" FAKE_UID=1000 FAKE_MISSING=1 sh "$scratch/repo/scripts/setup" 2>&1) && fail "setup without root: exit status 0"
line=$(echo "$out" | grep 'apt-get' || true)
echo "$line" | grep -q '^  apt-get update && apt-get install -y ' || fail "setup without root: no 'apt-get update &&' first: $line"
for p in libclang-rt-dev valgrind libgtest-dev clang; do
    echo "$line" | grep -Eq " $p( |$)" || fail "setup without root: $p is not installed: $line"
done
for p in googletest libclang-rt-14-dev; do
    echo "$line" | grep -Eq " $p( |$)" && fail "setup without root: $p is installed: $line"
done

# --- scripts/setup as root: apt-get update, then the install.
fresh
PATH="$scratch/bin:$PATH" FAKE_UID=0 FAKE_MISSING=1 sh "$scratch/repo/scripts/setup" >/dev/null 2>&1 || fail "setup as root: exit status $?"
head -n 1 "$scratch/calls" | grep -q '^apt-get update' || fail "setup as root: first call is not apt-get update: $(head -n 1 "$scratch/calls")"
grep -q '^apt-get install .* libclang-rt-dev .*valgrind' "$scratch/calls" || fail "setup as root: install line: $(cat "$scratch/calls")"

# --- CMakePresets.json: no preset makes warnings errors (a user may configure one by hand).
grep -q '"WRENLY_WERROR"' "$repo/CMakePresets.json" && fail "CMakePresets.json: a preset sets WRENLY_WERROR"

# --- ./dev test: warnings are errors only when the environment asks.
fresh
(cd "$scratch/repo" && PATH="$scratch/bin:$PATH" sh ./dev test >/dev/null 2>&1) || fail "./dev test: exit status $?"
grep -q '^cmake --preset dev .*-DWRENLY_WERROR=OFF' "$scratch/calls" || fail "./dev test: $(grep '^cmake --preset' "$scratch/calls")"
fresh
(cd "$scratch/repo" && PATH="$scratch/bin:$PATH" WRENLY_WERROR=ON sh ./dev test >/dev/null 2>&1) || fail "./dev test (WRENLY_WERROR=ON): exit status $?"
grep -q '^cmake --preset dev .*-DWRENLY_WERROR=ON' "$scratch/calls" || fail "./dev test (WRENLY_WERROR=ON): $(grep '^cmake --preset' "$scratch/calls")"

# --- .ci/run: builds in build/ci-* only, removes only those, plays every level in both layouts,
# runs the exerciser and every fuzz target.
fresh
for t in $(sed -n 's/^foreach(target IN ITEMS \(.*\))$/\1/p' "$repo/fuzz/CMakeLists.txt"); do mkdir -p "$scratch/repo/fuzz/corpus/$t"; done
mkdir -p "$scratch/repo/build/dev" "$scratch/repo/build/release" "$scratch/repo/build/asan" "$scratch/repo/build/ubsan-clang"
for d in dev release asan ubsan-clang; do echo mine >"$scratch/repo/build/$d/keep"; done
printf '#!/bin/sh\nexit 0\n' >"$scratch/repo/scripts/setup"
printf '#!/bin/sh\necho "same-run $*" >>"%s"\n' "$scratch/calls" >"$scratch/repo/scripts/same-run-across-builds.sh"
chmod +x "$scratch/repo/scripts/same-run-across-builds.sh"
# cmake: -B DIR makes the folder; --build DIR (or --build --preset P) [--target fuzz_T] puts
# stand-in programs in it: a wrenly that finishes every level, fuzz targets with fixed coverage.
cat >"$scratch/bin/cmake" <<STUB
#!/bin/sh
echo "cmake \$*" >>"$scratch/calls"
while [ \$# -gt 0 ]; do
    case "\$1" in
    -B) mkdir -p "\$2/app" "\$2/fuzz"; shift ;;
    --build) dir=\$2; [ "\$2" = --preset ] && dir=build/\$3; mkdir -p "\$dir/app" "\$dir/fuzz"; shift ;;
    --target) printf '#!/bin/sh\ncase "\$*" in *empty*) echo "#2 INITED cov: 10";; *-runs=0*) echo "#9 INITED cov: 30";; *) echo "#99 DONE cov: 31";; esac\n' >"\$dir/fuzz/\$2"; chmod +x "\$dir/fuzz/\$2"; shift ;;
    esac
    shift
done
if [ -n "\${dir:-}" ]; then
    printf '#!/bin/sh\necho "wrenly \$*" >>"$scratch/calls"\necho "summary: levels finished 6 of 6, virtual time 1 s"\n' >"\$dir/app/wrenly"
    chmod +x "\$dir/app/wrenly"
fi
STUB
chmod +x "$scratch/bin/cmake"
(cd "$scratch/repo" && PATH="$scratch/bin:$PATH" sh .ci/run >"$scratch/ci.log" 2>&1) || fail ".ci/run: exit status $? ($(tail -n 5 "$scratch/ci.log"))"
for d in dev release asan ubsan-clang; do
    [ "$(cat "$scratch/repo/build/$d/keep" 2>/dev/null)" = mine ] || fail ".ci/run: build/$d was touched"
done
left=$(ls -d "$scratch/repo/build/ci-"* 2>/dev/null || true)
[ -z "$left" ] || fail ".ci/run: left behind: $left"
grep -q -- '-B build/ci-dev -DWRENLY_WERROR=ON' "$scratch/calls" || fail ".ci/run: the dev suite is not built in build/ci-dev with warnings as errors"
for p in release ubsan-clang asan; do
    grep -q -- "--preset $p -B build/ci-$p -DWRENLY_WERROR=ON" "$scratch/calls" || fail ".ci/run: $p is not built in build/ci-$p with warnings as errors"
done
grep -q '^wrenly play --all$' "$scratch/calls" || fail ".ci/run: every level is not played (wide)"
grep -q '^wrenly play --all --layout narrow$' "$scratch/calls" || fail ".ci/run: every level is not played (narrow)"
grep -q '^wrenly exercise ' "$scratch/calls" || fail ".ci/run: the exerciser does not run"
grep -q '^wrenly exercise .*' "$scratch/calls" && [ "$(grep -c '^wrenly exercise ' "$scratch/calls")" -ge 4 ] ||
    fail ".ci/run: the exerciser does not run on both the release and the asan build"
grep -q '^same-run .*wrenly-release build/ci-asan/app/wrenly .*wrenly-clang$' "$scratch/calls" ||
    fail ".ci/run: the same run is not checked across the release, asan and clang builds"
# The README's two commands themselves, in CI's own folders.
grep -Eq '^\./dev test|WRENLY_BUILD_DIR=build/ci-dev \./dev test' "$repo/.ci/run" || fail ".ci/run: ./dev test is not run"
grep -Eq 'WRENLY_BUILD_DIR=build/ci-release \./dev play --all' "$repo/.ci/run" || fail ".ci/run: ./dev play --all is not run"
for t in $(sed -n 's/^foreach(target IN ITEMS \(.*\))$/\1/p' "$repo/fuzz/CMakeLists.txt"); do
    grep -q "^fuzz_$t: coverage 10 for an empty input, 30 for the seed corpus" "$scratch/ci.log" || fail ".ci/run: fuzz_$t is not checked"
done

[ "$failed" -eq 0 ] && echo "all cases passed"
exit "$failed"
