#!/usr/bin/env bash
# Two builds of the package from the same sources in different folders give the same bytes: the
# sources are copied to a scratch folder, configured like $TINTORA_BUILD (its build type and
# TINTORA_* options), only what the package holds is built there, and the package made there with
# the same SOURCE_DATE_EPOCH must equal the one the package_build test made.
source "$(dirname "$0")/lib.sh"
need cmake cpack cmp
first=$(package_file)
SOURCE_DATE_EPOCH=$(package_epoch)
export SOURCE_DATE_EPOCH

scratch=$(mktemp -d /tmp/tintora-again.XXXXXX)
trap '[ -n "${TINTORA_KEEP_SCRATCH:-}" ] || rm -rf "$scratch"' EXIT
src="$scratch/tintora"
mkdir -p "$src"
# The sources as they are (committed or not), without build folders.
if git -C "$TINTORA_SOURCE" rev-parse --git-dir >/dev/null 2>&1; then
  (cd "$TINTORA_SOURCE" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$src")
else
  tar -C "$TINTORA_SOURCE" --exclude='./build*' --exclude=./run -cf - . | tar -C "$src" -xf -
fi
# The build folder at the same place relative to the sources as the first one (or "build").
rel=$(realpath --relative-to="$TINTORA_SOURCE" "$TINTORA_BUILD")
[[ $rel == ..* ]] && rel=build
bin="$src/$rel"

# The first build's settings: build type, the C and C++ compilers and their launchers, and every
# TINTORA_* string.
args=()
while IFS= read -r line; do
  args+=("-D$line")
done < <(grep -E '^(CMAKE_BUILD_TYPE|CMAKE_(C|CXX)_COMPILER|CMAKE_(C|CXX)_COMPILER_LAUNCHER|TINTORA_[A-Z_]+):(STRING|FILEPATH|BOOL)=' \
           "$TINTORA_BUILD/CMakeCache.txt" | grep -vE '^TINTORA_(TESTS|BENCH|FUZZ)[:]')
# A compiler cache shares the first build's objects where the paths below the sources agree.
export CCACHE_BASEDIR=$src
cmake -S "$src" -B "$bin" -G Ninja "${args[@]}" -DTINTORA_TESTS=OFF -DTINTORA_BENCH=OFF >/dev/null
cmake --build "$bin" --target tintora tintora_manpage tintora_changelog >/dev/null
cpack -G DEB --config "$bin/CPackConfig.cmake" -B "$scratch/package" >/dev/null
second=$(ls "$scratch"/package/tintora_*.deb)

echo "first:  $(sha256sum "$first")"
echo "second: $(sha256sum "$second")"
if ! cmp "$first" "$second"; then
  diff <(dpkg-deb --field "$first") <(dpkg-deb --field "$second") || true
  diff <(dpkg-deb --contents "$first") <(dpkg-deb --contents "$second") || true
  mkdir "$scratch/a" "$scratch/b"
  dpkg-deb -x "$first" "$scratch/a"
  dpkg-deb -x "$second" "$scratch/b"
  diff -r "$scratch/a" "$scratch/b" || true
  fail "the two packages differ"
fi
echo PASS
