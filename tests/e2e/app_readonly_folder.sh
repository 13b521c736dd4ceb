#!/usr/bin/env bash
# Closing the main window when its folder cannot be written: one warning box appears, the
# process waits for it, and once the box is dismissed the process ends; the settings file that
# was there is left exactly as it was.
#
# The folder is made read-only (no write permission for anyone). The tests usually run as root,
# for whom file permissions do not stop writes; the folder is then made really unwritable in one
# of two further ways, whichever works here: a read-only bind mount of it in a private mount
# namespace, or running the program as the unprivileged user "nobody".
source "$TINTORA_SOURCE/tests/e2e/lib.sh"

PID=""
dir=""
on_exit() {
  [ -n "$PID" ] && kill "$PID" 2>/dev/null || true
  [ -n "$dir" ] && chmod u+w "$dir" 2>/dev/null || true
  e2e_cleanup
}
trap on_exit EXIT

e2e_start_xvfb 1024x768x24
dir=$(e2e_workdir)
# A settings file from an earlier run: pure red selected.
printf '\xef\xbb\xbf[General]\r\nHideOnPick=0\r\nWebColorWithHash=1\r\nColorToClipboard=0\r\nSelectedColor=255\r\nColorToClipboardFormat=2\r\n\r\n' >"$dir/tintora.ini"
cp "$dir/tintora.ini" "$E2E_TMP/before.ini"

# Each way replaces the calling (sub)shell by the command, run in the folder with the folder
# unwritable, so that a background start leaves the program's own process id in $!.
run_readonly_mount() {
  exec unshare --mount --propagation private sh -c \
    'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && cd "$1" && shift && exec "$@"' sh "$dir" "$@"
}
run_as_nobody() {
  cd "$dir" && exec setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$E2E_TMP/home" "$@"
}
run_as_myself() {
  cd "$dir" && exec "$@"
}
chmod 755 "$E2E_TMP"
chmod 644 "$dir/tintora.ini"
chmod 555 "$dir"
mkdir -p "$E2E_TMP/home"
chown nobody "$E2E_TMP/home" 2>/dev/null || true

way=""
# TINTORA_E2E_READONLY_WAY picks one way (to exercise the fallback where both work).
for candidate in ${TINTORA_E2E_READONLY_WAY:-run_as_myself run_readonly_mount run_as_nobody}; do
  # Probe with a write that must fail.
  if ($candidate sh -c ': >probe') 2>/dev/null; then
    rm -f "$dir/probe"  # the write went through: this way does not protect the folder
  elif ($candidate true) 2>/dev/null; then
    way=$candidate
    break
  fi
done
[ -n "$way" ] || e2e_fail "no way to make a folder unwritable here (as root: needs unshare+mount or setpriv)"
echo "folder made unwritable by: $way"

$way ./tintora >"$E2E_TMP/tintora.log" 2>&1 &
PID=$!
WIN=$(e2e_wait_window Tintora) || e2e_fail "the main window did not appear"

# The stored colour was read: swatch A shows red.
eval "$(xdotool getwindowgeometry --shell "$WIN")"
rgb=$(e2e_screen_pixel $((X + 434)) $((Y + 88)))
[ "$rgb" = "255 0 0" ] || e2e_fail "swatch A shows $rgb, expected the stored red"

"$TINTORA_TOOLS/tintora_wmclose" "$WIN" || e2e_fail "could not send WM_DELETE_WINDOW"

# The warning box: another visible top-level window of the program.
box=""
end=$((SECONDS + 10))
while [ $SECONDS -lt $end ] && [ -z "$box" ]; do
  for id in $(xdotool search --onlyvisible --pid "$PID" --name '.' 2>/dev/null || true); do
    [ "$id" != "$WIN" ] && box=$id && break
  done
  [ -n "$box" ] || sleep 0.1
done
[ -n "$box" ] || e2e_fail "no warning box appeared after the close request"
[ -n "${TINTORA_E2E_SHOTS:-}" ] && "$TINTORA_TOOLS/tintora_snap" "$TINTORA_E2E_SHOTS/readonly-warning.png"
sleep 1
kill -0 "$PID" 2>/dev/null || e2e_fail "the program ended before the warning box was dismissed"
count=$(xdotool search --onlyvisible --pid "$PID" --name '.' 2>/dev/null | grep -vc "^$WIN\$" || true)
[ "$count" = 1 ] || e2e_fail "expected one warning box, found $count windows besides the main window"

# Dismiss it with Enter, as a user would.
xdotool windowfocus --sync "$box" 2>/dev/null || xdotool windowfocus "$box"
xdotool key Return

end=$((SECONDS + 10))
while kill -0 "$PID" 2>/dev/null; do
  [ $SECONDS -lt $end ] || e2e_fail "the program did not end after the warning box was dismissed"
  sleep 0.1
done
wait "$PID" || e2e_fail "the program ended with status $?"
PID=""

cmp "$E2E_TMP/before.ini" "$dir/tintora.ini" || e2e_fail "the settings file was changed"
leftovers=$(ls -A "$dir" | grep -v -x -e tintora -e tintora.ini || true)
[ -z "$leftovers" ] || e2e_fail "files left in the folder: $leftovers"
echo "PASS"
