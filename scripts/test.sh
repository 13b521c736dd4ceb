#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test:
#   1. the normal build: unit, widget (offscreen), end-to-end (Xvfb) and install checks through
#      CTest;
#   1a. the Debian package: built with CPack, its contents, control fields and lintian checked,
#      and the unpacked package run end to end (CTest label "package");
#   1b. the program and the unit tests built once without the X11 back end and once without the
#      Wayland one (TINTORA_X11=OFF, TINTORA_WAYLAND=OFF), the unit tests run there;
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
# Runs CTest in <dir> and keeps its record of failures apart, as the next CTest run in the same
# folder replaces it.
ctest_run() {  # ctest_run <dir> <tag> <ctest args...>
  local dir=$1 tag=$2; shift 2
  local rc=0
  rm -f "$dir/Testing/Temporary/LastTestsFailed.log"
  ctest --test-dir "$dir" --output-on-failure "$@" || rc=$?
  mkdir -p "$root/build-logs"
  rm -f "$root/build-logs/$tag".*
  cp "$dir/Testing/Temporary/LastTest.log" "$root/build-logs/$tag.log" 2>/dev/null
  cp "$dir/Testing/Temporary/LastTestsFailed.log" "$root/build-logs/$tag.failed" 2>/dev/null
  return $rc
}

step "tests" ctest_run build tests -j 2 -LE package
step "package" ctest_run build package -L package

# One build without each window-system back end: the program links, and the unit tests (which
# need no window system) pass without it. Only the unit tests' targets and the program are built.
unit_build() {  # unit_build <dir> <cmake args...>
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTINTORA_BENCH=OFF "$@" >/dev/null || return 1
  # The unit tests that are programs of the build (a test that runs a script has no target).
  local targets
  targets=$(comm -12 <(ctest --test-dir "$dir" -N -L unit | sed -n 's/^ *Test *#[0-9]*: //p' | sort) \
                     <(ninja -C "$dir" -t targets all | sed -n 's/^\([^:]*\): phony$/\1/p' | sort))
  cmake --build "$dir" -j "$jobs" --target tintora $targets
}
for backend in X11 WAYLAND; do
  dir=build-no-$(echo "$backend" | tr 'A-Z' 'a-z')
  step "build (without $backend)" unit_build "$dir" -DTINTORA_$backend=OFF
  step "unit tests (without $backend)" ctest_run "$dir" "no-$backend" -j 2 -L unit
done

step "build (sanitizers)" build build-asan -DCMAKE_BUILD_TYPE=Debug -DTINTORA_SANITIZE=ON -DTINTORA_BENCH=OFF
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS=suppressions=$root/tests/support/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
step "tests (sanitizers)" ctest_run build-asan sanitizers -j 2 -L 'unit|widget'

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
# A CI log may keep only its last lines: name each failed CTest test there, with the end of its
# output (the whole of it is in build-logs/<run>.log).
for tag in tests package no-X11 no-WAYLAND sanitizers; do
  failed_list="build-logs/$tag.failed"
  [ -s "$failed_list" ] || continue
  while IFS=: read -r _ test; do
    echo "--- failed in $tag: $test (end of its output)"
    awk -v t="$test" '
      /^[0-9]+\/[0-9]+ Testing: / {
        name = $0; sub(/^[0-9]+\/[0-9]+ Testing: /, "", name); mine = (name == t); n = 0; next
      }
      mine && $0 == "<end of output>" {
        for (i = (n > 12 ? n - 12 : 0); i < n; i++) print "    " lines[i % 12]
        mine = 0; next
      }
      mine { lines[n++ % 12] = $0 }
    ' "build-logs/$tag.log"
  done < "$failed_list"
done
echo "$passed passed, $failed failed"
exit $status
