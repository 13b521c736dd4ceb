#!/usr/bin/env bash
# The main window through AT-SPI, as a screen reader sees it: on a private Xvfb and a private
# D-Bus session (which starts the accessibility bus), with Qt's bridge always on. Every field,
# button, check box, radio button and slider is named; the swatches describe their colour,
# whether they are the active one (which alone is checked) and their contrast;
# the spectrum sliders carry and take the colour; "Pick from Dialog" pressed through the
# action interface opens the colour dialog. The walk itself is atspi_walk.py.
# Then the two further windows, through atspi_windows.py: Ctrl+K opens the contrast window, whose
# description carries the pair and its WCAG ratio and whose "Swap A and B" swaps the swatches when
# pressed through the action interface; Ctrl+Shift+P opens the palettes window, which lists the
# colours of a palette file prepared here by their names "name, #RRGGBB".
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

# A palette with two named colours in the program's palettes folder.
export XDG_DATA_HOME="$E2E_TMP/data"
mkdir -p "$XDG_DATA_HOME/tintora/palettes"
printf 'GIMP Palette\nName: Harbour\n#\n 18  52  86\tDeep sea\n240 128 128\tCoral pink\n' \
  >"$XDG_DATA_HOME/tintora/palettes/Harbour.gpl"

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

# The contrast window: the swatches are then the walk's green A and the starting B.
xdotool windowfocus --sync "$WIN" key ctrl+k 2>/dev/null || e2e_fail "could not send Ctrl+K"
e2e_wait_window Contrast 10 >/dev/null || e2e_fail "Ctrl+K did not open the contrast window"
timeout 60 "$PY" "$TINTORA_SOURCE/tests/e2e/atspi_windows.py" contrast || {
  cat "$E2E_TMP/tintora.log" >&2
  e2e_fail "the contrast window over AT-SPI failed"
}

xdotool windowfocus --sync "$WIN" key ctrl+shift+p 2>/dev/null || e2e_fail "could not send Ctrl+Shift+P"
e2e_wait_window Palettes 10 >/dev/null || e2e_fail "Ctrl+Shift+P did not open the palettes window"
timeout 60 "$PY" "$TINTORA_SOURCE/tests/e2e/atspi_windows.py" palettes "Deep sea, #123456" "Coral pink, #F08080" || {
  cat "$E2E_TMP/tintora.log" >&2
  e2e_fail "the palettes window over AT-SPI failed"
}

"$TINTORA_TOOLS/tintora_wmclose" "$WIN" || e2e_fail "could not send WM_DELETE_WINDOW"
end=$((SECONDS + 10))
while kill -0 "$PID" 2>/dev/null; do
  [ $SECONDS -lt $end ] || e2e_fail "tintora still runs 10 s after the close request"
  sleep 0.1
done
PID=""
echo "PASS"
