#!/usr/bin/env bash
# The snapshot on a headless KDE Plasma compositor (KWin 5.27), taken as a pick takes it, through
# the program's own snapshot service (tests/tools/wlsnapshot.cpp), over a full-screen window whose
# every device pixel has its own colour (tests/tools/wlpattern.cpp):
#   - with a desktop entry that lets the program use KWin's screenshot service, and no portal at
#     all: the direct route, exact at scales 1 and 2 (odd device pixels too, and the pixel under the
#     resting pointer shows the pattern, not the pointer), at scale 1.5 a picture of the output's
#     full device resolution, and with two outputs one picture of both;
#   - a copy of the same program without an entry, in the same session: KWin refuses the direct
#     route, the snapshot goes on to the portal (none here) and fails with the portal's reason.
source "$TINTORA_SOURCE/tests/e2e/lib_kwin.sh" || exit 1

CASE=""
fail() { e2e_fail "$* ($CASE)"; }

# pattern X Y: the pattern's colour at buffer pixel (X, Y) (see wlpattern.cpp).
pattern() {
  awk -v x="$1" -v y="$2" 'BEGIN {
    b = 128 * (x % 2) + 64 * (y % 2) + 8 * (int(x / 256) % 8) + int(y / 256) % 8
    printf "%d,%d,%d", x % 256, y % 256, b }'
}

# session SCALE [kw_start options]: a fresh session with the authorised probe and the pattern shown.
session() {
  kw_prepare
  cp "$TINTORA_TOOLS/tintora_wlsnapshot" "$TINTORA_TOOLS/tintora_wlpattern" "$KW_DIR/bin/"
  mkdir -p "$KW_DIR/bin/refused"
  cp "$TINTORA_TOOLS/tintora_wlsnapshot" "$KW_DIR/bin/refused/"
  kw_entry tintora-probe "$KW_DIR/bin/tintora_wlsnapshot" org.kde.KWin.ScreenShot2
  kw_start "$@"
  kw_spawn "$KW_DIR/pattern.log" "$KW_DIR/bin/tintora_wlpattern" --fullscreen
  kw_wait "the pattern window did not appear" 20 grep -q ready "$KW_DIR/pattern.log"
}

# check_exact PROBE SCALE: the probe's picture is the output's device size and shows the pattern
# exactly at a few device pixels, odd ones and the output's middle (where the pointer rests) among
# them.
check_exact() {
  local probe=$1 scale=$2 w h out
  w=$((1280 * scale)) h=$((800 * scale))
  local points=(0 0 1 0 0 1 101 57 102 57 101 58 1001 701 $((w / 2)) $((h / 2)) $((w - 1)) $((h - 1)))
  # Only standard output is parsed: the toolkit may warn on standard error at any moment.
  out=$(kw_run "$probe" "${points[@]}" 2>"$KW_DIR/probe.err") || fail "no snapshot: $(cat "$KW_DIR/probe.err")"
  [ "$(head -n1 <<<"$out")" = "size $w $h" ] || fail "picture $(head -n1 <<<"$out"), expected $w x $h"
  local i=0 line
  while read -r line; do
    local x=${points[$((2 * i))]} y=${points[$((2 * i + 1))]}
    [ "$line" = "$(pattern "$x" "$y")" ] || fail "pixel ($x, $y): $line, expected $(pattern "$x" "$y")"
    i=$((i + 1))
  done < <(tail -n +2 <<<"$out")
  [ "$i" -eq $((${#points[@]} / 2)) ] || fail "the probe printed $i pixels"
}

for SCALE in 1 2; do
  CASE="scale $SCALE, direct route"
  session "$SCALE"
  check_exact "$KW_DIR/bin/tintora_wlsnapshot" "$SCALE"
  if [ "$SCALE" = 1 ]; then
    CASE="scale 1, no entry and no portal"
    out=$(kw_run "$KW_DIR/bin/refused/tintora_wlsnapshot" 0 0 2>&1) && fail "a snapshot without the entry and the portal: $out"
    grep -q "no screenshot portal" <<<"$out" || fail "the failure does not go on to the portal: $out"
  fi
  kw_stop
done

CASE="scale 1.5, direct route"
session 1.5
out=$(kw_run "$KW_DIR/bin/tintora_wlsnapshot" 0 0 2>"$KW_DIR/probe.err") || fail "no snapshot: $(cat "$KW_DIR/probe.err")"
[ "$(head -n1 <<<"$out")" = "size 1920 1200" ] || fail "picture $(head -n1 <<<"$out"), expected 1920 x 1200"
kw_stop

CASE="two outputs, direct route"
session 1 --outputs 2
out=$(kw_run "$KW_DIR/bin/tintora_wlsnapshot" 101 57 2>"$KW_DIR/probe.err") || fail "no snapshot: $(cat "$KW_DIR/probe.err")"
[ "$(head -n1 <<<"$out")" = "size 2560 800" ] || fail "picture $(head -n1 <<<"$out"), expected 2560 x 800"
kw_stop

echo "kwin snapshot: ok"
