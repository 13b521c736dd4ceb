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
    echo share/tintora/History.txt
    local ts
    for ts in "$TINTORA_SOURCE"/translations/tintora_*.ts; do echo "share/tintora/translations/$(basename "${ts%.ts}").qm"; done
    echo share/man/man1/tintora.1.gz
    echo share/lintian/overrides/tintora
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

# The time the package's files carry: SOURCE_DATE_EPOCH when set, else the last commit's time, so
# that two builds of one commit give the same bytes.
package_epoch() {
  if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    echo "$SOURCE_DATE_EPOCH"
  elif git -C "$TINTORA_SOURCE" rev-parse --git-dir >/dev/null 2>&1; then
    git -C "$TINTORA_SOURCE" log -1 --format=%ct
  else
    fail "no SOURCE_DATE_EPOCH and no git history to take it from"
  fi
}
