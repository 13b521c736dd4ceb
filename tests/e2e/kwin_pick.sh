#!/usr/bin/env bash
# "tintora --pick" on a headless KDE Plasma compositor (KWin 5.27), driven through KWin's fake
# input, the snapshot straight from KWin's screenshot service: the program runs from a copy with
# the entry the package installs (its Exec naming the copy), and no portal runs (until the last
# cases). Under the picker lies a full-screen window per output whose every device pixel has its
# own colour (tests/tools/wlpattern.cpp), so the printed colour names the device pixel picked:
#   - at scales 1, 2 and 1.5: Enter with the pointer resting where it was when the picker opened
#     (the pattern's pixel, not the pointer's, which KWin draws onto the output), a click, and
#     Enter after the arrow keys (one device pixel each, ten with Ctrl: the pointer goes to whole
#     logical positions, and at scales 2 and 1.5 the keys reach the device pixels between them);
#     at 1.5 KWin shrinks the pattern's buffer, so expected colours come from a reference
#     snapshot of a probe with the same entry (tests/tools/wlsnapshot.cpp), not from the pattern;
#   - two outputs: a click on the second, the arrow keys across the edge between them, and
#     --pick --clipboard (the clipboard holds the colour after the command has returned);
#   - a copy of the program without the entry, and no portal: the warning on one line, status 2;
#   - the same copy with the desktop portal and KDE's backend: the portal's route, exact, its
#     picture file removed; without ~/Pictures (the backend's screenshot fails as "cancelled")
#     the portal's colour picker (KWin's) or the warning, never a silent status 1.
# One KWin session per scale.
source "$TINTORA_SOURCE/tests/e2e/lib_kwin.sh" || exit 1

CASE=""
OUTPUTS=1
fail() {
  local f
  for f in pick.err input.log; do
    [ -s "$KW_DIR/$f" ] && { echo "--- $f" >&2; tail -n 15 "$KW_DIR/$f" >&2; }
  done
  [ -n "$KW_DIR" ] && { echo "--- windows" >&2; kw_windows >&2; }
  # A program that is still running: where each of its threads is.
  local pid
  for pid in $(pgrep -f "^$KW_DIR/bin/(refused/)?tintora --pick" || true); do
    echo "--- still running: $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)" >&2
    command -v gdb >/dev/null &&
      timeout 30 gdb -p "$pid" -batch -ex "thread apply all bt 12" 2>/dev/null | grep -E '^(Thread|#)' >&2
  done
  KW_FAIL=""
  e2e_fail "$* ($CASE)"
}
KW_FAIL=fail

# pattern X Y: the pattern's colour at device pixel (X, Y) of the desktop (see wlpattern.cpp; the
# window on the second output continues the first one's pattern).
pattern() {
  awk -v x="$1" -v y="$2" 'BEGIN {
    b = 128 * (x % 2) + 64 * (y % 2) + 8 * (int(x / 256) % 8) + int(y / 256) % 8
    printf "%d,%d,%d", x % 256, y % 256, b }'
}

# session SCALE [--outputs N]: a fresh session with the program, the probe and the input tool
# (each with its entry), the refused copy (without), and the pattern over every output.
session() {
  local scale=$1 i
  OUTPUTS=1
  [ "${2:-}" = --outputs ] && OUTPUTS=$3
  kw_prepare
  cp "$TINTORA_BIN" "$KW_DIR/bin/tintora"
  cp "$TINTORA_TOOLS/tintora_wlpattern" "$TINTORA_TOOLS/tintora_wlsnapshot" "$KW_DIR/bin/"
  mkdir -p "$KW_DIR/bin/refused"
  cp "$TINTORA_BIN" "$KW_DIR/bin/refused/tintora"
  # The entry as installed: its Exec names the program by its absolute path.
  sed "s|^Exec=tintora\$|Exec=$KW_DIR/bin/tintora|" "$TINTORA_BUILD/packaging/$TINTORA_APP_ID.desktop" \
    >"$KW_DIR/share/applications/$TINTORA_APP_ID.desktop"
  grep -q "^Exec=$KW_DIR/bin/tintora\$" "$KW_DIR/share/applications/$TINTORA_APP_ID.desktop" ||
    fail "the built desktop entry has no plain Exec=tintora line"
  kw_entry tintora-probe "$KW_DIR/bin/tintora_wlsnapshot" org.kde.KWin.ScreenShot2
  kw_prepare_input
  kw_start "$@"
  kw_input_start
  for i in $(seq 0 $((OUTPUTS - 1))); do
    kw_spawn "$KW_DIR/pattern-$i.log" "$KW_DIR/bin/tintora_wlpattern" --fullscreen --screen "$i" \
      --offset "$(awk -v i="$i" -v s="$scale" 'BEGIN { print i * 1280 * s }')"
    kw_wait "the pattern window did not appear" 20 grep -q ready "$KW_DIR/pattern-$i.log"
  done
  [ "$(kw_surfaces "tintora pattern")" = "$OUTPUTS" ] || fail "the pattern does not cover every output"
}

picker_up() { [ "$(kw_surfaces Tintora)" = "$OUTPUTS" ] && kw_focused Tintora; }
picker_gone() { [ "$(kw_surfaces Tintora)" = 0 ]; }

# run_pick ARGS...: "$PROGRAM --pick --format rgb ARGS" in the background (PROGRAM: the copy with
# the entry unless set).
PROGRAM=""
run_pick() {
  rm -f "$KW_DIR"/pick.{out,err,rc}
  setsid env -i "${KW_ENV[@]}" PICK="$KW_DIR/pick" \
    bash -c '"$0" --pick --format rgb "$@" >"$PICK.out" 2>"$PICK.err"; echo $? >"$PICK.rc"' \
    "${PROGRAM:-$KW_DIR/bin/tintora}" "$@" </dev/null &
  KW_PIDS+=($!)
}

# start_pick ARGS...: run_pick, and back once the picker covers every output and has the keyboard.
start_pick() {
  run_pick "$@"
  kw_wait "the picker did not appear" 20 picker_up
}

# finish_pick: waits for the command to end; sets RC, OUT and ERR.
finish_pick() {
  kw_wait "the command did not end" 40 test -s "$KW_DIR/pick.rc"
  RC=$(cat "$KW_DIR/pick.rc") OUT=$(cat "$KW_DIR/pick.out") ERR=$(cat "$KW_DIR/pick.err")
}

# expect_pick TEXT: the command ends with status 0, having printed TEXT and nothing on stderr.
expect_pick() {
  finish_pick
  local rc=$RC out=$OUT err=$ERR
  [ "$rc" = 0 ] || fail "status $rc, stderr: $err"
  [ "$out" = "$1" ] || fail "printed '$out', expected '$1'"
  [ -z "$err" ] || fail "stderr: $err"
  kw_wait "the picker did not go away" 10 picker_gone
}

# device LOGICAL: the device pixel under the whole logical coordinate LOGICAL at $SCALE.
device() { awk -v l="$1" -v s="$SCALE" 'BEGIN { printf "%d", int(l * s) }'; }

# expected X Y: the colour of device pixel (X, Y): the pattern's, or at a scale that KWin reaches
# by shrinking the buffers the reference snapshot's.
expected() {
  if [ "$SCALE" = 1.5 ]; then
    local out
    # Only its standard output: the toolkit may warn on standard error at any moment.
    out=$(kw_run "$KW_DIR/bin/tintora_wlsnapshot" "$1" "$2" $(($1 - 1)) "$2" "$1" $(($2 - 1)) 2>"$KW_DIR/reference.err") ||
      fail "no reference snapshot: $(cat "$KW_DIR/reference.err")"
    local here left up
    { read -r _; read -r here; read -r left; read -r up; } <<<"$out"
    [ "$here" != "$left" ] && [ "$here" != "$up" ] ||
      fail "the reference snapshot does not tell ($1, $2) from its neighbours: $here $left $up"
    echo "$here"
  else
    pattern "$1" "$2"
  fi
}

# The cases at every scale, on the first output.
pick_cases() {
  # The pointer resting on a pixel as the picker opens: that pixel, not the pointer's picture.
  CASE="scale $SCALE, Enter with the pointer resting"
  kw_input move 301 201
  local want
  want=$(expected "$(device 301)" "$(device 201)")
  start_pick
  kw_input key Return
  expect_pick "$want"

  CASE="scale $SCALE, a click"
  want=$(expected "$(device 501)" "$(device 301)")
  start_pick
  kw_input move 501 301
  kw_input click left
  expect_pick "$want"

  # From whole logical positions the arrow keys reach every device pixel: two right, one down,
  # ten right with Ctrl, one left.
  CASE="scale $SCALE, Enter after the arrow keys"
  want=$(expected $(($(device 601) + 11)) $(($(device 401) + 1)))
  start_pick
  kw_input move 601 401
  kw_input key Right Right Down ctrl+Right Left
  kw_input key Return
  expect_pick "$want"
}

for SCALE in 2 1.5; do
  session "$SCALE"
  pick_cases
  kw_stop
done

SCALE=1
session 1 --outputs 2
pick_cases

CASE="two outputs, a click on the second"
start_pick
kw_input move 1797 333
kw_input click left
expect_pick "$(pattern 1797 333)"

CASE="two outputs, the arrow keys across the edge"
start_pick
kw_input move 1275 401
kw_input key ctrl+Right Left Down
kw_input key Return
expect_pick "$(pattern 1284 402)"

CASE="--pick --clipboard"
start_pick --clipboard
kw_input move 1001 701
kw_input click left
expect_pick "$(pattern 1001 701)"
clip=$(kw_run timeout 5 wl-paste --no-newline 2>/dev/null || true)
[ "$clip" = "$(pattern 1001 701)" ] || fail "the clipboard holds '$clip'"

# Without the entry KWin refuses its screenshot service, and without a portal there is no other
# way: the warning on one line and status 2, nothing printed, no picker.
CASE="a copy without the entry, no portal"
started=$SECONDS
kw_run timeout 40 "$KW_DIR/bin/refused/tintora" --pick >"$KW_DIR/refused.out" 2>"$KW_DIR/refused.err" && rc=0 || rc=$?
[ "$rc" = 2 ] || fail "status $rc after $((SECONDS - started)) s, stderr: $(cat "$KW_DIR/refused.err")"
[ ! -s "$KW_DIR/refused.out" ] || fail "printed '$(cat "$KW_DIR/refused.out")'"
[ "$(wc -l <"$KW_DIR/refused.err")" = 1 ] && grep -q "cannot read the screen" "$KW_DIR/refused.err" ||
  fail "stderr: '$(cat "$KW_DIR/refused.err")'"
[ "$(kw_surfaces Tintora)" = 0 ] || fail "a picker appeared"

# The same copy with the desktop portal: KDE's backend takes the picture (through KWin's
# screenshot service, the pointer drawn in: it rests away from the picked pixel), writes it into
# ~/Pictures, and the program reads it, removes it and picks exactly.
kw_portal_start
PROGRAM="$KW_DIR/bin/refused/tintora"
CASE="a copy without the entry, the portal's route"
kw_input move 2001 601
start_pick
kw_input move 517 333
kw_input click left
expect_pick "$(pattern 517 333)"
[ -z "$(ls -A "$KW_DIR/home/Pictures")" ] || fail "left in ~/Pictures: $(ls -A "$KW_DIR/home/Pictures")"

# Without ~/Pictures KDE's backend fails the screenshot and calls it "cancelled", though it showed
# nothing: the program goes on to the portal's colour picker (KWin's own, which takes a click) or
# ends with the warning, never with a silent status 1.
CASE="the portal's screenshot failing"
rmdir "$KW_DIR/home/Pictures"
run_pick
for _ in $(seq 100); do
  [ -s "$KW_DIR/pick.rc" ] && break
  kw_input move 101 57
  kw_input click left
  sleep 0.2
done
finish_pick
case $RC in
  0) [ "$OUT" = "$(pattern 101 57)" ] || fail "the colour picker gave '$OUT', expected $(pattern 101 57)" ;;
  2) [ "$(wc -l <<<"$ERR")" = 1 ] && grep -q "cannot read the screen" <<<"$ERR" || fail "stderr: '$ERR'" ;;
  *) fail "status $RC, printed '$OUT', stderr '$ERR'" ;;
esac
echo "the portal's screenshot failing: status $RC ${OUT:-$ERR}"
kw_stop
echo "kwin pick: ok"
