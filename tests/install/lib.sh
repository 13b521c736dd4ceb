# Shared helpers of the install and package checks (sourced, not run).
# Environment from CTest: TINTORA_BUILD (the build folder), TINTORA_APP_ID, TINTORA_SOURCE.
set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }

# need TOOL...: every tool is there, or the check fails saying which package is missing.
need() {
  local t
  for t in "$@"; do command -v "$t" >/dev/null || fail "$t is missing (scripts/deps.sh test installs it)"; done
}

# The files an installation holds below its prefix, one per line, sorted.
expected_files() {
  local id=$TINTORA_APP_ID size
  {
    echo bin/tintora
    echo "share/applications/$id.desktop"
    echo "share/metainfo/$id.metainfo.xml"
    for size in 16 22 24 32 48 64 128 256; do echo "share/icons/hicolor/${size}x${size}/apps/$id.png"; done
    echo "share/icons/hicolor/scalable/apps/$id.svg"
    echo share/doc/tintora/History.txt
    echo share/doc/tintora/changelog.gz
    echo share/doc/tintora/copyright
  } | LC_ALL=C sort
}

# The package the package_build test made.
package_file() {
  local debs=("$TINTORA_BUILD"/package/tintora_*.deb)
  [ -f "${debs[0]}" ] || fail "no package in $TINTORA_BUILD/package (the package_build test makes it)"
  [ ${#debs[@]} = 1 ] || fail "more than one package: ${debs[*]}"
  echo "${debs[0]}"
}
