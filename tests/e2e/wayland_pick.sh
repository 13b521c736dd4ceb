#!/usr/bin/env bash
# The screen pick on a headless Wayland compositor at output scales 1, 2 and 1.5, the snapshot
# coming through the desktop portal. Under the program lies a window whose every device pixel has
# its own colour, in one-pixel stripes; picks with a click and with the arrow keys must give the
# colour that a screenshot (grim, which the portal's backend also runs) shows at the device pixel
# under the pointer, seen through the clipboard ("R,G,B"). Escape and a right click cancel; with
# HideOnPick on, the main window is not in the snapshot and comes back after the pick.
#
# At scale 1.5 the compositor has no fractional scaling: the program sees pixel ratio 2 and the
# compositor shrinks its buffers, so expected colours come from the screenshot, not a formula.
source "$TINTORA_SOURCE/tests/e2e/lib_wayland.sh" || exit 1

APP_PID=""
SCALE=""

write_ini() {  # write_ini HIDE_ON_PICK
  printf '\xEF\xBB\xBF[General]\r\nHideOnPick=%s\r\nWebColorWithHash=1\r\nColorToClipboard=1\r\nSelectedColor=16777215\r\nColorToClipboardFormat=7\r\n' \
    "$1" >"$WL_DIR/bin/tintora.ini"
  chown "$WL_UID:$WL_GID" "$WL_DIR/bin/tintora.ini"
}

# The program's windows: "FULLSCREEN X Y W H TITLE" lines, logical pixels.
app_windows() { wl_windows | awk -v pid="$APP_PID" '$1 == pid { $1 = ""; print substr($0, 2) }'; }
# The main window (577 logical pixels wide) is narrower than any output used here.
main_window() { app_windows | awk '$6 == "Tintora" && $4 < 900 { print $2, $3, $4, $5; f = 1 } END { exit !f }'; }
# The picker: one surface of the program over each output.
picker_shown() { [ "$(wl_surfaces_of "$APP_PID")" -eq "$WL_OUTPUT_COUNT" ]; }
picker_hidden() { [ "$(wl_surfaces_of "$APP_PID")" -eq 0 ]; }

fail() { e2e_fail "$* (scale $SCALE)"; }

start_app() {  # start_app HIDE_ON_PICK
  write_ini "$1"
  wl_spawn "$WL_DIR/tintora.log" env QT_QPA_PLATFORM=wayland "$WL_DIR/bin/tintora"
  APP_PID=$WL_LAST_PID
  wl_wait "the main window did not appear (scale $SCALE)" 20 main_window
  sleep 0.3
}

stop_app() {
  kill -- "-$APP_PID" 2>/dev/null || true
  wl_wait "the program did not end (scale $SCALE)" 10 bash -c "! kill -0 $APP_PID 2>/dev/null"
  APP_PID=""
}

# Parks the pointer in the bottom-right corner, away from every pixel the test checks, and clicks
# "Pick from Screen" (16, 8, 193 x 25 in the main window) from there.
start_pick() {
  local x y w h
  read -r x y w h <<<"$(main_window)" || fail "no main window to pick from"
  wl_input move $((x + 112)) $((y + 20))
  wl_input click left
  wl_wait "the picker did not appear (scale $SCALE)" 20 picker_shown
  sleep 0.3
}

expect_clipboard() {  # expect_clipboard TEXT WHAT
  wl_wait "the picker did not go away after $2 (scale $SCALE)" 10 picker_hidden
  local end=$((SECONDS + 5))
  while [ $SECONDS -lt $end ]; do
    [ "$(wl_clipboard)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "$2: clipboard '$(wl_clipboard)', expected '$1'"
}

expect_cancelled() {  # expect_cancelled BEFORE WHAT: the pick ended and the clipboard kept BEFORE
  wl_wait "the picker did not go away after $2 (scale $SCALE)" 10 picker_hidden
  sleep 0.3
  [ "$(wl_clipboard)" = "$1" ] || fail "$2 changed the clipboard to '$(wl_clipboard)'"
  wl_wait "the main window did not come back after $2 (scale $SCALE)" 10 main_window
}

# shot X Y: the colour that the reference screenshot shows at device pixel (X, Y).
shot() { wl_ppm_pixel "$WL_DIR/shot.ppm" "$1" "$2"; }

for SCALE in ${WL_TEST_SCALES:-1 2 1.5}; do
  wl_start "$SCALE"
  wl_pattern_start
  wl_input_start
  # The reference screenshot, with the pointer parked in the top-left corner, where the main
  # window lies during the picks (the checked pixels are all right of and below it).
  wl_input move 1 1
  wl_grim "$WL_DIR/shot.ppm"
  [ "$(shot 1201 851)" != "$(shot 1200 851)" ] && [ "$(shot 1201 851)" != "$(shot 1201 850)" ] ||
    fail "the pattern does not tell neighbouring pixels apart"

  start_app 0
  main_window >/dev/null

  # A click takes the device pixel under the pointer; odd coordinates, after a first move. (All
  # checked pixels lie right of or below the main window, which is in the snapshot.)
  start_pick
  wl_move_device 1301 901
  wl_move_device 1201 851
  wl_input click left
  expect_clipboard "$(shot 1201 851)" "a click"

  # Enter right after a move.
  start_pick
  wl_move_device 1411 833
  wl_input key Return
  expect_clipboard "$(shot 1411 833)" "Enter"

  # The arrow keys move the picked pixel by one device pixel, ten with Ctrl; Shift changes nothing.
  start_pick
  wl_move_device 1301 1001
  wl_input key Right Right Down ctrl+Right shift+Down Left
  wl_input key Return
  expect_clipboard "$(shot 1312 1003)" "the arrow keys"

  # Escape and a right click cancel; the clipboard keeps the last pick.
  LAST=$(wl_clipboard)
  start_pick
  wl_move_device 1500 900
  wl_input key Escape
  expect_cancelled "$LAST" "Escape"
  start_pick
  wl_move_device 1510 910
  wl_input click right
  expect_cancelled "$LAST" "a right click"
  stop_app

  # HideOnPick on: the main window leaves the screen before the snapshot, so a pick where it
  # was gives the pattern beneath, and the main window comes back afterwards.
  start_app 1
  start_pick
  main_window >/dev/null && fail "the main window is still shown during the pick"
  wl_move_device 301 201
  wl_input key Return
  expect_clipboard "$(shot 301 201)" "a pick where the main window was"
  wl_wait "the main window did not come back (scale $SCALE)" 10 main_window
  stop_app
  wl_stop
done

# Two outputs at scale 1 side by side, the second (1280 x 800) right of the first: one picker
# surface on each; a click on the second output, and the arrow keys carrying the picked pixel
# across the edge between them, give the pixel of the whole desktop's screenshot.
SCALE="1, two outputs"
wl_start 1 --second-output 1280x800
wl_pattern_start HEADLESS-2
wl_pattern_start HEADLESS-1
wl_input_start
wl_input move 1 1
wl_grim "$WL_DIR/shot.ppm"
[ "$WL_SHOT_W" = 3200 ] || fail "the screenshot is $WL_SHOT_W pixels wide"
[ "$(shot 2501 401)" != "$(shot 2500 401)" ] && [ "$(shot 1926 701)" != "$(shot 1925 701)" ] ||
  fail "the pattern does not show on both outputs"
start_app 0
start_pick
wl_move_device 2301 601
wl_move_device 2501 401
wl_input click left
expect_clipboard "$(shot 2501 401)" "a click on the second output"
start_pick
wl_move_device 1915 701
wl_input key ctrl+Right Right
wl_input key Return
expect_clipboard "$(shot 1926 701)" "the arrow keys across the outputs' edge"
stop_app
wl_stop
echo "wayland pick: ok"
