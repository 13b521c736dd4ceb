#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test:
#   1. the normal build: unit, widget (offscreen), end-to-end (Xvfb) and install checks through
#      CTest;
#   1a. the Debian package: built with CPack, its contents, control fields and lintian checked,
#      and the unpacked package run end to end (CTest label "package");
#   2. the unit and widget tests again under AddressSanitizer + UndefinedBehaviorSanitizer;
#   3. each libFuzzer target for a few seconds (FUZZ_SECONDS, default 5).
# Exits non-zero when anything fails. Benchmarks are built but not run (scripts/bench.sh runs them).
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)

bash scripts/deps.sh test || { echo "dependency installation failed"; exit 1; }

# The Debian package names its maintainer: the builder's identity (DEBEMAIL, EMAIL or git's) when
# this machine has one; otherwise the test build says plainly that it is one, at a domain reserved
# for examples and tests.
if [ -z "${DEBEMAIL:-}${EMAIL:-}" ] && [ -z "$(git -C "$root" config user.email 2>/dev/null)" ]; then
  export DEBFULLNAME="Tintora test build" DEBEMAIL="test-build@tintora.example"
fi

# Compiler cache: the three builds, and later runs from other clones, share compiled objects.
export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache CCACHE_BASEDIR=$root

status=0
summary=()
step() {  # step <name> <command...>
  local name=$1; shift
  echo "=== $name"
  if "$@"; then summary+=("PASS  $name"); else summary+=("FAIL  $name"); status=1; fi
}

build() {  # build <dir> <cmake args...>
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null && cmake --build "$dir" -j "$jobs"
}

step "build" build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
step "tests" ctest --test-dir build --output-on-failure -j 2 -LE package
step "package" ctest --test-dir build --output-on-failure -L package

step "build (sanitizers)" build build-asan -DCMAKE_BUILD_TYPE=Debug -DTINTORA_SANITIZE=ON -DTINTORA_BENCH=OFF
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS=suppressions=$root/tests/support/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
step "tests (sanitizers)" ctest --test-dir build-asan --output-on-failure -j 2 -L 'unit|widget'

step "build (fuzz)" build build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTINTORA_FUZZ=ON -DTINTORA_GUI=OFF -DTINTORA_TESTS=OFF -DTINTORA_BENCH=OFF
fuzz_seconds=${FUZZ_SECONDS:-5}
for f in build-fuzz/tests/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  corpus="tests/fuzz/corpus/$name"
  # New inputs go to a scratch folder; the committed seeds are only read.
  scratch=$(mktemp -d)
  args=("$scratch")
  [ -d "$corpus" ] && args+=("$corpus")
  step "fuzz $name (${fuzz_seconds}s)" "$f" -max_total_time="$fuzz_seconds" -print_final_stats=1 "${args[@]}"
done

echo
echo "=== summary"
printf '%s\n' "${summary[@]}"
passed=$(printf '%s\n' "${summary[@]}" | grep -c '^PASS' || true)
failed=$(printf '%s\n' "${summary[@]}" | grep -c '^FAIL' || true)
echo "$passed passed, $failed failed"
exit $status
