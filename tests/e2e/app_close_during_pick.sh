#!/usr/bin/env bash
# A request to close the main window while the screen picker is up (as a window manager or the
# end of the session sends it, WM_DELETE_WINDOW) ends the pick as a cancel: the picker goes, the
# program closes as asked and saves its settings, without a second request. With HideOnPick off
# and on; nothing on standard error either way.
source "$TINTORA_SOURCE/tests/e2e/lib.sh"

PID=""  # the program under test, ended by e2e_cleanup

e2e_start_xvfb 1024x768x24
dir=$(e2e_workdir)
cd "$dir"
export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

picker_shown() {  # a visible window of this program that covers the whole screen
  local id
  for id in $(xdotool search --onlyvisible --classname '^tintora$' 2>/dev/null); do
    xwininfo -id "$id" | grep -q 'Width: 1024' && xwininfo -id "$id" | grep -q 'Height: 768' && return 0
  done
  return 1
}

for hide in 0 1; do
  printf '\xEF\xBB\xBF[General]\r\nHideOnPick=%s\r\nWebColorWithHash=1\r\nColorToClipboard=0\r\nSelectedColor=1193046\r\nColorToClipboardFormat=7\r\n' \
    "$hide" >tintora.ini
  ./tintora >/dev/null 2>"$E2E_TMP/stderr" &
  PID=$!
  WIN=$(e2e_wait_window Tintora) || {
    cat "$E2E_TMP/stderr" >&2
    kill -0 "$PID" 2>/dev/null || e2e_fail "tintora ended at start (HideOnPick=$hide)"
    e2e_fail "the main window did not appear (HideOnPick=$hide)"
  }
  eval "$(xdotool getwindowgeometry --shell "$WIN")"
  xdotool mousemove $((X + 112)) $((Y + 20)) click 1
  end=$((SECONDS + 10))
  until picker_shown; do
    [ $SECONDS -lt $end ] || e2e_fail "the picker did not appear (HideOnPick=$hide)"
    sleep 0.05
  done
  sleep 0.3
  # The pointer rests on another colour: a pick that were accepted would change the colour.
  xdotool mousemove 5 5

  "$TINTORA_TOOLS/tintora_wmclose" "$WIN" || e2e_fail "could not send WM_DELETE_WINDOW"
  end=$((SECONDS + 10))
  while kill -0 "$PID" 2>/dev/null; do
    [ $SECONDS -lt $end ] || e2e_fail "tintora still runs 10 s after the close request during a pick (HideOnPick=$hide)"
    sleep 0.1
  done
  wait "$PID" || e2e_fail "tintora ended with status $? (HideOnPick=$hide)"
  PID=""
  printf '\xEF\xBB\xBF[General]\r\nHideOnPick=%s\r\nWebColorWithHash=1\r\nColorToClipboard=0\r\nSelectedColor=1193046\r\nColorToClipboardFormat=7\r\n\r\n' \
    "$hide" >"$E2E_TMP/expected.ini"
  cmp "$E2E_TMP/expected.ini" tintora.ini || {
    od -c tintora.ini >&2
    e2e_fail "tintora.ini differs from the expected bytes (HideOnPick=$hide)"
  }
  if [ -s "$E2E_TMP/stderr" ]; then
    cat "$E2E_TMP/stderr" >&2
    e2e_fail "tintora wrote to standard error (HideOnPick=$hide)"
  fi
done
echo "PASS"
