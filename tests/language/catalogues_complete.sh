#!/usr/bin/env bash
# Every shipped catalogue is complete: Qt's lupdate, run over the source into a copy of each
# translations/tintora_<lang>.ts, finds no text without its translation and none that the source
# no longer has. Environment from CTest: TINTORA_SOURCE, TINTORA_LUPDATE.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for ts in "$TINTORA_SOURCE"/translations/tintora_*.ts; do
  copy="$work/$(basename "$ts")"
  cp "$ts" "$copy"
  (cd "$TINTORA_SOURCE" && "$TINTORA_LUPDATE" -silent -locations none -no-obsolete src -ts "$copy")
  open=$(grep -c 'type="unfinished"\|type="vanished"\|type="obsolete"' "$copy" || true)
  if [ "$open" != 0 ]; then
    echo "FAIL: $(basename "$ts"): $open texts without a translation:" >&2
    grep -B1 'type="unfinished"' "$copy" | grep '<source>' >&2 || true
    status=1
  fi
  if ! cmp -s "$ts" "$copy"; then
    echo "FAIL: $(basename "$ts") is not up to date with the source (cmake --build build --target tintora_lupdate):" >&2
    diff "$ts" "$copy" >&2 || true
    status=1
  fi
done
exit $status
