#!/usr/bin/env bash
# The screen pick, end to end, on a 1920 x 1080 Xvfb at scale factors 1, 2 and 1.5: a window of
# known colours (every pixel names its own screen position) and a solid root window; picks with
# a click, with Enter and with the arrow keys must give exactly the device pixel under the
# pointer, seen through the clipboard ("R,G,B"); Escape and a right click cancel; with
# HideOnPick on, the main window is not in the snapshot and comes back after the pick.
source "$TINTORA_SOURCE/tests/e2e/lib.sh" || exit 1

e2e_start_xvfb 1920x1080x24 -noreset
xsetroot -solid "#336699"
ROOT_RGB="51,102,153"

BLOCKS_LOG="$E2E_TMP/blocks.log"
"$TINTORA_TOOLS/tintora_blocks" 40 40 900 700 >"$BLOCKS_LOG" 2>/dev/null &
BLOCKS_PID=$!
for _ in $(seq 100); do grep -q ready "$BLOCKS_LOG" && break; sleep 0.1; done
grep -q ready "$BLOCKS_LOG" || e2e_fail "the colour window did not appear"

APP_DIR=$(e2e_workdir)
APP_PID=""
SCALE=1

cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
  kill "$BLOCKS_PID" 2>/dev/null || true
  e2e_cleanup
}
trap cleanup EXIT

# pattern X Y: the "R,G,B" text of the colour window's pixel at screen point (X, Y).
pattern() { echo "$(($1 & 255)),$(($2 & 255)),$(( (($1 >> 8) & 15) * 16 + (($2 >> 8) & 15) ))"; }

write_ini() {  # write_ini HIDE_ON_PICK
  printf '\xEF\xBB\xBF[General]\r\nHideOnPick=%s\r\nWebColorWithHash=1\r\nColorToClipboard=1\r\nSelectedColor=16777215\r\nColorToClipboardFormat=7\r\n' \
    "$1" >"$APP_DIR/tintora.ini"
}

main_window() {  # the id of the visible main window (577 x 393 device-independent pixels)
  local id
  for id in $(xdotool search --onlyvisible --name '^Tintora$' 2>/dev/null); do
    local w
    w=$(xwininfo -id "$id" | awk '/Width:/ {print $2}')
    if [ "$w" != 1920 ]; then echo "$id"; return 0; fi
  done
  return 1
}

picker_shown() {  # true while a visible window of this program covers the whole screen
  local id
  for id in $(xdotool search --onlyvisible --classname '^tintora$' 2>/dev/null); do
    xwininfo -id "$id" | grep -q 'Width: 1920' && xwininfo -id "$id" | grep -q 'Height: 1080' && return 0
  done
  return 1
}

picker_hidden() { ! picker_shown; }

start_app() {  # start_app HIDE_ON_PICK
  write_ini "$1"
  (cd "$APP_DIR" && QT_SCALE_FACTOR=$SCALE exec ./tintora) >/dev/null 2>&1 &
  APP_PID=$!
  e2e_wait_window Tintora >/dev/null || e2e_fail "main window did not appear (scale $SCALE)"
  wait_for "main window" main_window
}

stop_app() {
  kill "$APP_PID" 2>/dev/null || true
  wait "$APP_PID" 2>/dev/null || true
  APP_PID=""
}

move_main() {  # move_main X Y
  xdotool windowmove --sync "$(main_window)" "$1" "$2" >/dev/null 2>&1 || e2e_fail "could not move the main window"
  sleep 0.2
}

clipboard() { xclip -o -selection clipboard 2>/dev/null || true; }
clipboard_is() { [ "$(clipboard)" = "$1" ]; }

# Clicks "Pick from Screen" (at 16, 8, 193 x 25 in the main window) and waits for the picker.
start_pick() {
  local id x y
  id=$(main_window) || e2e_fail "no main window to pick from (scale $SCALE)"
  eval "$(xdotool getwindowgeometry --shell "$id")"
  x=$(awk -v x="$X" -v s="$SCALE" 'BEGIN { printf "%d", x + 112 * s }')
  y=$(awk -v y="$Y" -v s="$SCALE" 'BEGIN { printf "%d", y + 20 * s }')
  xdotool mousemove "$x" "$y" click 1
  wait_for "the picker did not appear" picker_shown
  sleep 0.2
}

expect_clipboard() {  # expect_clipboard TEXT WHAT
  wait_for "the picker did not go away after $2" picker_hidden
  for _ in $(seq 100); do clipboard_is "$1" && return 0; sleep 0.05; done
  e2e_fail "$2 at scale $SCALE: clipboard '$(clipboard)', expected '$1'"
}

expect_cancelled() {  # expect_cancelled WHAT: the pick ended and the clipboard kept its text
  local before=$1 what=$2
  wait_for "the picker did not go away after $what" picker_hidden
  sleep 0.3
  clipboard_is "$before" || e2e_fail "$what at scale $SCALE changed the clipboard to '$(clipboard)'"
  wait_for "the main window did not come back after $what" main_window
}

for SCALE in 1 2 1.5; do
  start_app 0
  move_main 1000 300

  # A click picks the pixel under the pointer, odd coordinates included.
  start_pick
  xdotool mousemove 123 145
  sleep 0.1
  xdotool mousemove 301 457 click 1
  expect_clipboard "$(pattern 301 457)" "a click"

  # Enter, right after a move.
  start_pick
  xdotool mousemove 777 555 key Return
  expect_clipboard "$(pattern 777 555)" "Enter"

  # Arrow keys: one device pixel per step, ten with Ctrl.
  start_pick
  xdotool mousemove 201 301
  sleep 0.1
  xdotool key Right Right Down ctrl+Right shift+Down Left
  sleep 0.3
  xdotool key Return
  expect_clipboard "$(pattern 212 303)" "the arrow keys"
  POINTER=$(xdotool getmouselocation --shell | tr '\n' ' ')
  case "$POINTER" in *"X=212 Y=303"*) ;; *) e2e_fail "pointer at $POINTER after the arrow keys (scale $SCALE)" ;; esac

  # Escape and a right click cancel; the clipboard keeps the last pick.
  LAST=$(clipboard)
  start_pick
  xdotool mousemove 400 400 key Escape
  expect_cancelled "$LAST" "Escape"
  start_pick
  xdotool mousemove 410 410 click 3
  expect_cancelled "$LAST" "a right click"

  # With HideOnPick off the main window stays and is part of the snapshot.
  eval "$(xdotool getwindowgeometry --shell "$(main_window)")"
  start_pick
  xdotool mousemove $((X + 100)) $((Y + 150)) click 1
  wait_for "the picker did not go away" picker_hidden
  sleep 0.3
  [ "$(clipboard)" != "$(pattern $((X + 100)) $((Y + 150)))" ] || e2e_fail "main window missing from the snapshot (scale $SCALE)"
  stop_app

  # HideOnPick on: the main window leaves the screen before the snapshot, and the window below
  # it (the colour window, which has to repaint) or the root window shows in its place.
  start_app 1
  move_main 300 150
  start_pick
  main_window >/dev/null && e2e_fail "main window still shown during the pick (scale $SCALE)"
  xdotool mousemove 500 300 click 1
  expect_clipboard "$(pattern 500 300)" "a pick where the main window was"
  wait_for "the main window did not come back" main_window

  move_main 960 560
  start_pick
  xdotool mousemove 1260 760 key Return
  expect_clipboard "$ROOT_RGB" "a pick of the root window where the main window was"
  wait_for "the main window did not come back" main_window

  LAST=$(clipboard)
  start_pick
  xdotool key Escape
  expect_cancelled "$LAST" "Escape with HideOnPick"
  stop_app
done
echo "screen pick: ok"
