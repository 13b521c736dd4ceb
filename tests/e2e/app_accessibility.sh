#!/usr/bin/env bash
# The main window through AT-SPI, as a screen reader sees it: on a private Xvfb and a private
# D-Bus session (which starts the accessibility bus), with Qt's bridge always on. Every field,
# button, check box, radio button and slider is named; the swatches describe their colour,
# whether they are the active one (which alone is checked) and their contrast;
# the spectrum sliders carry and take the colour; "Pick from Dialog" pressed through the
# action interface opens the colour dialog. The walk itself is atspi_walk.py.
if [ -z "${E2E_PRIVATE_DBUS:-}" ]; then
  command -v dbus-run-session >/dev/null || { echo "FAIL: dbus-run-session is missing (dbus-daemon)" >&2; exit 1; }
  E2E_PRIVATE_DBUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
source "$TINTORA_SOURCE/tests/e2e/lib.sh"

# Debian's interpreter: python3-pyatspi installs for it, whatever python3 is first on PATH.
PY=/usr/bin/python3
[ -x /usr/libexec/at-spi-bus-launcher ] || e2e_fail "at-spi2-core is missing"
"$PY" -c 'import pyatspi' 2>/dev/null || e2e_fail "python3-pyatspi is missing"

PID=""  # the program under test, ended by e2e_cleanup

e2e_start_xvfb 1024x768x24
dir=$(e2e_workdir)
cd "$dir"

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 ./tintora >>"$E2E_TMP/tintora.log" 2>&1 &
PID=$!
WIN=$(e2e_wait_window Tintora) || e2e_fail "the main window did not appear"

timeout 120 "$PY" "$TINTORA_SOURCE/tests/e2e/atspi_walk.py" || {
  cat "$E2E_TMP/tintora.log" >&2
  e2e_fail "the AT-SPI walk failed"
}

DLG=$(e2e_wait_window "Select Color" 10) || e2e_fail "pressing 'Pick from Dialog' did not open the colour dialog"
xdotool windowfocus --sync "$DLG" key Escape 2>/dev/null || xdotool key Escape
end=$((SECONDS + 10))
while xdotool search --onlyvisible --name '^Select Color$' >/dev/null 2>&1; do
  [ $SECONDS -lt $end ] || e2e_fail "Escape did not close the colour dialog"
  sleep 0.1
done

"$TINTORA_TOOLS/tintora_wmclose" "$WIN" || e2e_fail "could not send WM_DELETE_WINDOW"
end=$((SECONDS + 10))
while kill -0 "$PID" 2>/dev/null; do
  [ $SECONDS -lt $end ] || e2e_fail "tintora still runs 10 s after the close request"
  sleep 0.1
done
PID=""
echo "PASS"
