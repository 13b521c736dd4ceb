#!/usr/bin/env bash
# The Help menu and the About box on a real X server: Shift+F1 shows the About box centred on
# the main window, a right click on its header copies the version line for other programs,
# Escape hides it; the Help button's menu opens the version history through the desktop's
# opener (a stand-in here, to see what it is given) and warns when the document is missing.
source "$TINTORA_SOURCE/tests/e2e/lib.sh"

PID=""  # the program under test, ended by e2e_cleanup

# The maker's addresses are build options: take them from the build that made the program.
cache="$TINTORA_TOOLS/../../CMakeCache.txt"
build_option() { sed -n "s/^$1:STRING=//p" "$cache" 2>/dev/null | head -n1; }
WEBSITE=$(build_option TINTORA_WEBSITE)
FORUM=$(build_option TINTORA_FORUM)
[ -n "$WEBSITE" ] && [ -n "$FORUM" ] || e2e_fail "cannot read the website and forum options from $cache"

e2e_start_xvfb 1024x768x24
dir=$(e2e_workdir)
cd "$dir"

# A stand-in opener, first on the program's PATH: records its arguments, one per line.
mkdir -p "$E2E_TMP/bin"
cat >"$E2E_TMP/bin/xdg-open" <<EOS
#!/bin/sh
for a in "\$@"; do printf '%s\n' "\$a"; done >>"$E2E_TMP/opened"
EOS
chmod +x "$E2E_TMP/bin/xdg-open"

PATH="$E2E_TMP/bin:$PATH" ./tintora >>"$E2E_TMP/tintora.log" 2>&1 &
PID=$!
WIN=$(e2e_wait_window Tintora) || e2e_fail "the main window did not appear"
eval "$(xdotool getwindowgeometry --shell "$WIN")"
WX=$X WY=$Y MW=$WIDTH MH=$HEIGHT

focus_main() { xdotool windowfocus --sync "$WIN" 2>/dev/null || xdotool mousemove $((WX + 5)) $((WY + 385)) click 1; }

# wait_hidden ID: the window is unmapped within 5 s.
wait_hidden() {
  local end=$((SECONDS + 5))
  while xdotool search --onlyvisible --name '.*' 2>/dev/null | grep -qx "$1"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.1
  done
}

# wait_opened LINE: the stand-in opener was given LINE within 5 s.
wait_opened() {
  local end=$((SECONDS + 5))
  while ! grep -qxF -- "$1" "$E2E_TMP/opened" 2>/dev/null; do
    [ $SECONDS -lt $end ] || e2e_fail "the opener was not given '$1' (got: $(cat "$E2E_TMP/opened" 2>/dev/null))"
    sleep 0.1
  done
}

# A warning box: a second visible window named "Tintora" besides the main window.
wait_warning() {
  local end=$((SECONDS + 5)) id
  while [ $SECONDS -lt $end ]; do
    id=$(xdotool search --onlyvisible --name '^Tintora$' 2>/dev/null | grep -vx "$WIN" | head -n1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  return 1
}

# choose N: opens the Help menu with a click on the Help button and takes its Nth item.
choose() {
  xdotool mousemove $((WX + 520)) $((WY + 20)) click 1
  sleep 0.5
  local i
  for ((i = 0; i < $1; i++)); do xdotool key Down; done
  xdotool key Return
}

# --- Shift+F1 shows the About box, 337 x 208, centred on the main window.
focus_main
xdotool key shift+F1
ABOUT=$(e2e_wait_window About 10) || e2e_fail "Shift+F1 did not show the About box"
eval "$(xdotool getwindowgeometry --shell "$ABOUT")"
[ "$WIDTH" = 337 ] && [ "$HEIGHT" = 208 ] || e2e_fail "the About box is ${WIDTH}x${HEIGHT}, not 337x208"
dx=$(((X + WIDTH / 2) - (WX + MW / 2)))
dy=$(((Y + HEIGHT / 2) - (WY + MH / 2)))
[ ${dx#-} -le 2 ] && [ ${dy#-} -le 2 ] || e2e_fail "the About box is not centred on the main window ($dx, $dy)"

# --- A right click on the bare header copies the version line.
printf 'other' | xclip -selection clipboard
xdotool mousemove $((X + 320)) $((Y + 30)) click 3
end=$((SECONDS + 5))
until [ "$(xclip -o -selection clipboard 2>/dev/null)" = "Tintora 1.2 (2015-01-17)" ]; do
  [ $SECONDS -lt $end ] || e2e_fail "clipboard holds '$(xclip -o -selection clipboard 2>/dev/null)'"
  sleep 0.1
done

# --- Escape hides it.
xdotool windowfocus --sync "$ABOUT" 2>/dev/null || true
xdotool key Escape
wait_hidden "$ABOUT" || e2e_fail "Escape did not hide the About box"

# --- "Version History" without History.txt: the warning box, and the opener is not run.
choose 3
BOX=$(wait_warning) || e2e_fail "no warning box for the missing History.txt"
[ ! -e "$E2E_TMP/opened" ] || e2e_fail "the opener ran for a missing document"
xdotool windowfocus --sync "$BOX" 2>/dev/null || true
xdotool key Return
wait_hidden "$BOX" || e2e_fail "the warning box did not close"

# --- With History.txt beside the program, it is handed to the opener by its full path.
cp "$TINTORA_SOURCE/resources/History.txt" "$dir/History.txt"
choose 3
wait_opened "$dir/History.txt"

# --- The website and forum items hand their links to the opener.
choose 1
wait_opened "$WEBSITE"
choose 2
wait_opened "$FORUM"

# --- The menu's "About" shows the box again.
choose 4
e2e_wait_window About 10 >/dev/null || e2e_fail "the menu's About did not show the About box"
kill -0 "$PID" 2>/dev/null || e2e_fail "tintora ended"
echo "PASS"
