#!/usr/bin/env bash
# A plain start and close on a real X server, as a new user meets the program: nothing on
# standard error, the settings dialog centred on the main window each time it opens (with no
# window manager, where Qt's own placement guesses a frame), and lines pasted from another
# program, by Ctrl+V from the clipboard and by the middle button from the primary selection,
# cut to their first line and to the field's length.
source "$TINTORA_SOURCE/tests/e2e/lib.sh"

PID=""  # the program under test, ended by e2e_cleanup

e2e_start_xvfb 1024x768x24
dir=$(e2e_workdir)
cd "$dir"
# A desktop session has its own runtime folder; without one Qt says so on standard error.
export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

./tintora >"$E2E_TMP/stdout" 2>"$E2E_TMP/stderr" &
PID=$!
WIN=$(e2e_wait_window Tintora) || {
  cat "$E2E_TMP/stderr" >&2
  e2e_fail "the main window did not appear"
}

main_geometry() {
  eval "$(xdotool getwindowgeometry --shell "$WIN")"
  WX=$X WY=$Y MW=$WIDTH MH=$HEIGHT
}
click() { xdotool mousemove $((WX + $1)) $((WY + $2)) click "${3:-1}"; }

# wait_hidden ID: the window is unmapped within 5 s.
wait_hidden() {
  local end=$((SECONDS + 5))
  while xdotool search --onlyvisible --name '.*' 2>/dev/null | grep -qx "$1"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.1
  done
}

# --- The settings dialog opens centred on the main window, also after the window has moved.
for place in "" "40 30" "430 350"; do
  if [ -n "$place" ]; then
    xdotool windowmove --sync "$WIN" $place >/dev/null 2>&1 || e2e_fail "could not move the main window"
    sleep 0.3
  fi
  main_geometry
  click 416 20
  DLG=$(e2e_wait_window Settings 10) || e2e_fail "the settings dialog did not open"
  sleep 0.3
  eval "$(xdotool getwindowgeometry --shell "$DLG")"
  [ "$WIDTH" = 305 ] && [ "$HEIGHT" = 225 ] || e2e_fail "the settings dialog is ${WIDTH}x${HEIGHT}"
  dx=$(((X + WIDTH / 2) - (WX + MW / 2)))
  dy=$(((Y + HEIGHT / 2) - (WY + MH / 2)))
  [ ${dx#-} -le 1 ] && [ ${dy#-} -le 1 ] ||
    e2e_fail "the settings dialog is off the main window's centre by ($dx, $dy) with the window at ${place:-its first place}"
  xdotool windowfocus --sync "$DLG" 2>/dev/null || true
  xdotool key Escape
  wait_hidden "$DLG" || e2e_fail "Escape did not close the settings dialog"
done

# swatch: the colour "R G B" of swatch A.
swatch() { e2e_screen_pixel $((WX + 434)) $((WY + 88)); }
expect_swatch() {
  local got="" end=$((SECONDS + 5))
  while [ $SECONDS -lt $end ]; do
    got=$(swatch)
    [ "$got" = "$1" ] && return 0
    sleep 0.1
  done
  e2e_fail "$2: swatch A shows $got, expected $1"
}

# --- Ctrl+V of a line copied with its line break, over the selected Hex field (six characters).
printf '123456\nmore\n' | xclip -selection clipboard
click 500 340
xdotool key ctrl+a ctrl+v Return
expect_swatch "86 52 18" "Hex 123456 pasted with Ctrl+V"

# --- The middle button pastes the primary selection: "#0A0B0C " is one character too long.
click 500 316
xdotool key ctrl+a BackSpace
printf '#0A0B0C \nmore' | xclip -selection primary
click 500 316 2
xdotool key Return
expect_swatch "10 11 12" "HTML #0A0B0C pasted with the middle button"

"$TINTORA_TOOLS/tintora_wmclose" "$WIN" || e2e_fail "could not send WM_DELETE_WINDOW"
end=$((SECONDS + 10))
while kill -0 "$PID" 2>/dev/null; do
  [ $SECONDS -lt $end ] || e2e_fail "tintora still runs 10 s after the close request"
  sleep 0.1
done
wait "$PID" || e2e_fail "tintora ended with status $?"
PID=""
grep -q '^SelectedColor=789258' tintora.ini || e2e_fail "the settings were not saved: $(cat tintora.ini)"
if [ -s "$E2E_TMP/stderr" ]; then
  cat "$E2E_TMP/stderr" >&2
  e2e_fail "tintora wrote to standard error"
fi
echo "PASS"
