#!/usr/bin/env bash
# The screen pick on a headless Wayland compositor when the portal's screenshot does not work:
#   - the portal's Screenshot fails: the pick falls back to the portal's PickColor, whose colour
#     (chosen here by a stand-in for the backend's point chooser, slurp) reaches the clipboard;
#   - Screenshot and PickColor both fail: a warning, and the pick ends as a cancel;
#   - no portal at all: a warning, and the pick ends as a cancel.
# A cancelled pick leaves the clipboard as it was: no colour that was not read from the screen.
source "$TINTORA_SOURCE/tests/e2e/lib_wayland.sh" || exit 1

APP_PID=""
SCALE=1
CASE=""

fail() { e2e_fail "$* ($CASE)"; }

app_windows() { wl_windows | awk -v pid="$APP_PID" '$1 == pid { $1 = ""; print substr($0, 2) }'; }
main_window() { app_windows | awk '$6 == "Tintora" && $4 < 900 { print $2, $3, $4, $5; f = 1 } END { exit !f }'; }
# The warning: a window of the program besides the main window, smaller than the screen.
warning_shown() { [ "$(app_windows | awk '$4 < 900 { n++ } END { print n + 0 }')" -ge 2 ]; }
no_warning() { ! warning_shown; }

start_app() {
  printf '\xEF\xBB\xBF[General]\r\nHideOnPick=0\r\nColorToClipboard=1\r\nSelectedColor=16777215\r\nColorToClipboardFormat=7\r\n' \
    >"$WL_DIR/bin/tintora.ini"
  chown "$WL_UID:$WL_GID" "$WL_DIR/bin/tintora.ini"
  # The portal route alone: the compositor's direct route would take the picture first.
  wl_spawn "$WL_DIR/tintora.log" env QT_QPA_PLATFORM=wayland TINTORA_SNAPSHOT_ROUTE=portal "$WL_DIR/bin/tintora"
  APP_PID=$WL_LAST_PID
  wl_wait "the main window did not appear ($CASE)" 20 main_window
  sleep 0.3
}

click_pick() {  # clicks "Pick from Screen" (16, 8, 193 x 25 in the main window)
  local x y w h
  read -r x y w h <<<"$(main_window)" || fail "no main window to pick from"
  wl_input move $((x + 112)) $((y + 20))
  wl_input click left
}

# The clipboard holds a text of its own before each pick; a cancelled pick must leave it.
seed_clipboard() {
  wl_spawn "$WL_DIR/wl-copy.log" wl-copy --foreground "not a colour"
  wl_wait "the clipboard was not set" 5 clipboard_is "not a colour"
}
clipboard_is() { [ "$(wl_clipboard)" = "$1" ]; }

# The warning comes up, the clipboard stays, and once the warning is closed the main window is
# back and usable.
expect_warning_and_cancel() {
  wl_wait "no warning appeared ($CASE)" 20 warning_shown
  [ "$(wl_clipboard)" = "not a colour" ] || fail "the clipboard changed to '$(wl_clipboard)'"
  wl_input key Return
  wl_wait "the warning did not close ($CASE)" 10 no_warning
  sleep 0.3
  [ "$(wl_clipboard)" = "not a colour" ] || fail "the clipboard changed to '$(wl_clipboard)' after the warning"
  main_window >/dev/null || fail "the main window did not come back"
}

# Stand-ins on the portal's PATH: grim fails for the backend's Screenshot (its fixed file) and
# takes real screenshots otherwise; slurp answers with the point in $WL_DIR/slurp.point, or
# exits 1 as when the user presses Escape there. Both log their calls.
write_stand_ins() {
  cat >"$WL_DIR/path/grim" <<EOF
#!/bin/sh
echo "grim \$*" >>"$WL_DIR/stand-ins.log"
for last; do :; done
[ "\$last" = "$WL_PORTAL_SHOT" ] && exit 1
exec /usr/bin/grim "\$@"
EOF
  cat >"$WL_DIR/path/slurp" <<EOF
#!/bin/sh
echo "slurp \$*" >>"$WL_DIR/stand-ins.log"
[ -s "$WL_DIR/slurp.point" ] || exit 1
printf '%s 1x1\n' "\$(cat "$WL_DIR/slurp.point")"
EOF
  chmod 755 "$WL_DIR/path/grim" "$WL_DIR/path/slurp"
  : >"$WL_DIR/stand-ins.log"
  chown "$WL_UID:$WL_GID" "$WL_DIR/stand-ins.log"
}

# --- The portal's Screenshot fails; PickColor gives the colour.
CASE="PickColor fallback"
wl_start "$SCALE"
wl_pattern_start
wl_input_start
write_stand_ins
wl_input move 1 1
wl_grim "$WL_DIR/shot.ppm"
echo "1301,901" >"$WL_DIR/slurp.point"
start_app
seed_clipboard
click_pick
EXPECTED=$(wl_ppm_pixel "$WL_DIR/shot.ppm" 1301 901)
END=$((SECONDS + 20))
until clipboard_is "$EXPECTED"; do
  [ $SECONDS -lt $END ] || fail "clipboard '$(wl_clipboard)', expected '$EXPECTED'"
  sleep 0.1
done
grep -q "^grim .*$WL_PORTAL_SHOT" "$WL_DIR/stand-ins.log" || fail "the portal's Screenshot was not tried first"
grep -q "^slurp" "$WL_DIR/stand-ins.log" || fail "the portal's PickColor was not used"

# --- Screenshot fails and so does PickColor (the chooser is left with Escape; this backend
# reports that as a failure, not as a refusal).
CASE="PickColor fails too"
: >"$WL_DIR/slurp.point"
: >"$WL_DIR/stand-ins.log"
seed_clipboard
click_pick
expect_warning_and_cancel
grep -q "^slurp" "$WL_DIR/stand-ins.log" || fail "the portal's PickColor was not tried"
wl_stop

# --- No portal on the session bus.
CASE="no portal"
APP_PID=""
wl_start "$SCALE" --no-portal
wl_pattern_start
wl_input_start
start_app
seed_clipboard
click_pick
expect_warning_and_cancel
wl_stop
echo "wayland portal: ok"
