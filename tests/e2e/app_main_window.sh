#!/usr/bin/env bash
# The main window on a real X server, driven as a user would: the automatic-copy option, typed
# RGB values committed with Tab and Enter, Up stepping without committing, Escape reverting,
# the clipboard read by another program, a close through WM_DELETE_WINDOW (as a window manager
# sends it) and the settings file it leaves, then a second start that restores the colour.
source "$TINTORA_SOURCE/tests/e2e/lib.sh"

PID=""  # the program under test, ended by e2e_cleanup

e2e_start_xvfb 1024x768x24
dir=$(e2e_workdir)
cd "$dir"

start_tintora() {
  ./tintora >>"$dir/../tintora.log" 2>&1 &
  PID=$!
  WIN=$(e2e_wait_window Tintora) || e2e_fail "the main window did not appear"
  eval "$(xdotool getwindowgeometry --shell "$WIN")"
  WX=$X
  WY=$Y
  [ "$WIDTH" = 577 ] && [ "$HEIGHT" = 393 ] || e2e_fail "window is ${WIDTH}x${HEIGHT}, not 577x393"
}

# click X Y: a left click at a point of the main window's client area.
click() { xdotool mousemove $((WX + $1)) $((WY + $2)) click 1; }

clipboard() { xclip -o -selection clipboard 2>/dev/null || true; }

# expect_clipboard TEXT: waits up to 5 s for the clipboard to hold TEXT.
expect_clipboard() {
  local want=$1 got="" end=$((SECONDS + 5))
  while [ $SECONDS -lt $end ]; do
    got=$(clipboard)
    [ "$got" = "$want" ] && return 0
    sleep 0.1
  done
  e2e_fail "clipboard holds '$got', expected '$want'"
}

# Another program takes the clipboard, so that the next copy by Tintora is visible.
take_clipboard() {
  printf 'other' | xclip -selection clipboard
  expect_clipboard other
}

# pixel X Y: the colour "R G B" of the screen at a point of the main window's client area.
pixel() {
  e2e_screen_pixel $((WX + $1)) $((WY + $2))
}

wait_exit() {  # wait_exit SECONDS: the process ends within the time
  local end=$((SECONDS + $1))
  while kill -0 "$PID" 2>/dev/null; do
    [ $SECONDS -lt $end ] || e2e_fail "tintora still runs $1 s after the close request"
    sleep 0.1
  done
  PID=""
}

# --- First run: no settings file.
start_tintora
take_clipboard

# Tick "Automatically place selected color into clipboard": nothing is copied yet.
click 296 48
sleep 0.5
[ "$(clipboard)" = other ] || e2e_fail "ticking the option copied something"

# Type 18, 52, 86 into the RGB fields (Tab moves on, committing) and press Enter.
click 444 149
xdotool key ctrl+a type 18
xdotool key Tab type 52
xdotool key Tab type 86
xdotool key Return
expect_clipboard "#123456"

# Up steps red to 19 without committing; Enter commits it. The click moves the focus out of
# Edit_RGB_B, which nobody edited since Enter: no commit, no copy.
take_clipboard
click 444 149
sleep 0.5
[ "$(clipboard)" = other ] || e2e_fail "leaving a field nobody edited copied '$(clipboard)'"
xdotool key Up
sleep 0.5
[ "$(clipboard)" = other ] || e2e_fail "Up committed the field"
xdotool key Return
expect_clipboard "#133456"

# Typed but reverted with Escape: the stored colour is selected and copied again.
take_clipboard
xdotool key ctrl+a type 99
xdotool key Escape
expect_clipboard "#133456"

# Close as a window manager does and compare the settings file byte for byte.
"$TINTORA_TOOLS/tintora_wmclose" "$WIN" || e2e_fail "could not send WM_DELETE_WINDOW"
wait_exit 10
printf '\xef\xbb\xbf[General]\r\nHideOnPick=0\r\nWebColorWithHash=1\r\nColorToClipboard=1\r\nSelectedColor=5649427\r\nColorToClipboardFormat=2\r\n\r\n' >"$E2E_TMP/expected.ini"
[ -f tintora.ini ] || e2e_fail "no tintora.ini after closing"
cmp "$E2E_TMP/expected.ini" tintora.ini || {
  od -c tintora.ini >&2
  e2e_fail "tintora.ini differs from the expected bytes"
}

# --- Second run: the colour comes back, and with the option stored on it is copied at start.
take_clipboard
start_tintora
expect_clipboard "#133456"
sleep 0.5
[ "$(pixel 434 88)" = "19 52 86" ] || e2e_fail "swatch A shows $(pixel 434 88), expected 19 52 86"
[ "$(pixel 517 88)" = "255 255 255" ] || e2e_fail "swatch B shows $(pixel 517 88), expected white"

"$TINTORA_TOOLS/tintora_wmclose" "$WIN" || e2e_fail "could not send WM_DELETE_WINDOW"
wait_exit 10
cmp "$E2E_TMP/expected.ini" tintora.ini || e2e_fail "the second close changed tintora.ini"
echo "PASS"
