#!/usr/bin/env bash
# The screen pick on a headless wlroots compositor through the compositor's own screen copy, in
# one session that has what a plain wlroots desktop has and what the portal's picture gets wrong:
#   - no stand-in for the Access backend, so the portal offers no Screenshot interface: every
#     colour here comes straight from the compositor;
#   - the first output (1920 x 1200 device pixels, scale 1) turned by a quarter (1200 x 1920 as
#     shown), the second (1920 x 1200, scale 2) right of it: each output's own device pixels,
#     exact, also at odd device coordinates of the scale-2 output and with the arrow keys there;
#   - a pick after the screen changed shows the change; the first pick after an output is plugged
#     in covers every output;
#   - "tintora --pick" opened with the pointer resting on a pixel: the pick starts there, also on
#     the first output turned flipped-90 and flipped-270.
# Expected colours come from grim's screenshot of each output by itself (its own resolution).
source "$TINTORA_SOURCE/tests/e2e/lib_wayland.sh" || exit 1

APP_PID=""
CASE="quarter turn and scale 2, no Access backend"

fail() { e2e_fail "$* ($CASE)"; }

app_windows() { wl_windows | awk -v pid="$APP_PID" '$1 == pid { $1 = ""; print substr($0, 2) }'; }
main_window() { app_windows | awk '$6 == "Tintora" && $4 < 900 { print $2, $3, $4, $5; f = 1 } END { exit !f }'; }
picker_shown() { [ "$(wl_surfaces_of "$APP_PID")" -eq "$WL_OUTPUT_COUNT" ]; }
picker_hidden() { [ "$(wl_surfaces_of "$APP_PID")" -eq 0 ]; }

write_ini() {
  printf '\xEF\xBB\xBF[General]\r\nHideOnPick=0\r\nColorToClipboard=1\r\nSelectedColor=16777215\r\nColorToClipboardFormat=7\r\n' \
    >"$WL_DIR/bin/tintora.ini"
  chown "$WL_UID:$WL_GID" "$WL_DIR/bin/tintora.ini"
}

expect_clipboard() {  # expect_clipboard TEXT WHAT
  wl_wait "the picker did not go away after $2" 10 picker_hidden
  local end=$((SECONDS + 5))
  while [ $SECONDS -lt $end ]; do
    [ "$(wl_clipboard)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "$2: clipboard '$(wl_clipboard)', expected '$1'"
}

start_pick() {  # clicks "Pick from Screen" (16, 8, 193 x 25 in the main window)
  local x y w h
  read -r x y w h <<<"$(main_window)" || fail "no main window to pick from"
  wl_input move $((x + 112)) $((y + 20))
  wl_input click left
  wl_wait "the picker did not appear ($CASE)" 20 picker_shown
  sleep 0.3
}

# at OUTPUT X Y: the pointer onto device pixel (X, Y) of one output, through that output's place and
# scale in the layout: a quarter of a device pixel inside its top-left corner, so that the logical
# position rounds to the same pixel where Qt rounds it (a pointer entering a surface).
declare -A OUT_X OUT_SCALE
at() {
  wl_input move "$(awk -v o="${OUT_X[$1]}" -v s="${OUT_SCALE[$1]}" -v d="$2" 'BEGIN { printf "%.4f", o + (d + 0.25) / s }')" \
    "$(awk -v s="${OUT_SCALE[$1]}" -v d="$3" 'BEGIN { printf "%.4f", (d + 0.25) / s }')"
}
# shot OUTPUT X Y: the colour of device pixel (X, Y) in grim's picture of that output.
shot() { wl_ppm_pixel "$WL_DIR/shot-$1.ppm" "$2" "$3"; }

wl_start 1 --no-access --transform 90 --second-output 1920x1200 --second-scale 2
OUT_X=([HEADLESS-1]=0 [HEADLESS-2]=1200)
OUT_SCALE=([HEADLESS-1]=1 [HEADLESS-2]=2)
[ "$WL_WIDTH x $WL_HEIGHT" = "2160 x 1920" ] || fail "unexpected layout $WL_WIDTH x $WL_HEIGHT"
wl_user gdbus introspect --session --dest org.freedesktop.portal.Desktop --object-path /org/freedesktop/portal/desktop |
  grep -q org.freedesktop.portal.Screenshot && fail "the portal offers screenshots without the Access backend"
wl_pattern_start HEADLESS-2
PATTERN_2=$WL_LAST_PID
wl_pattern_start HEADLESS-1
wl_input_start
wl_input move 1 1
for o in HEADLESS-1 HEADLESS-2; do
  wl_user timeout 20 grim -t ppm -o "$o" "$WL_DIR/shot-$o.ppm" || fail "grim could not take a screenshot of $o"
done
[ "$(head -c 20 "$WL_DIR/shot-HEADLESS-1.ppm" | sed -n 2p)" = "1200 1920" ] || fail "the first output is not turned"
[ "$(shot HEADLESS-1 701 1501)" != "$(shot HEADLESS-1 702 1501)" ] && [ "$(shot HEADLESS-1 701 1501)" != "$(shot HEADLESS-1 701 1502)" ] &&
  [ "$(shot HEADLESS-2 1201 801)" != "$(shot HEADLESS-2 1200 801)" ] && [ "$(shot HEADLESS-2 1201 801)" != "$(shot HEADLESS-2 1201 800)" ] ||
  fail "the pattern does not tell neighbouring pixels apart"

write_ini
wl_spawn "$WL_DIR/tintora.log" env QT_QPA_PLATFORM=wayland "$WL_DIR/bin/tintora"
APP_PID=$WL_LAST_PID
wl_wait "the main window did not appear" 20 main_window
sleep 0.3

start_pick
at HEADLESS-1 650 1450
at HEADLESS-1 701 1501
wl_input click left
expect_clipboard "$(shot HEADLESS-1 701 1501)" "a click on the turned output"

start_pick
at HEADLESS-2 1101 701
at HEADLESS-2 1201 801
wl_input click left
expect_clipboard "$(shot HEADLESS-2 1201 801)" "a click on an odd device pixel of the scale-2 output"

start_pick
at HEADLESS-2 1101 701
at HEADLESS-2 1301 901
wl_input key Right Right Down Left
wl_input key Return
expect_clipboard "$(shot HEADLESS-2 1302 902)" "the arrow keys on the scale-2 output"

# The next pick's picture is the screen as it is now: the pattern on the second output goes, and
# the same pixel then shows what lies under it (the copy's memory is reused from pick to pick).
CASE="a pick after the screen changed"
pattern_pixel=$(shot HEADLESS-2 1201 801)
kill -- "-$PATTERN_2" 2>/dev/null || true
sleep 0.5
wl_user timeout 20 grim -t ppm -o HEADLESS-2 "$WL_DIR/shot-HEADLESS-2.ppm" || fail "grim could not take a screenshot"
[ "$(shot HEADLESS-2 1201 801)" != "$pattern_pixel" ] || fail "the second output still shows the pattern"
start_pick
at HEADLESS-2 1101 701
at HEADLESS-2 1201 801
wl_input click left
expect_clipboard "$(shot HEADLESS-2 1201 801)" "a click where the pattern was"

# A monitor plugged in while the program runs: the first pick after it covers every output (the
# new output's description comes a round trip after the output itself). The new output (800 x
# 600) lies below the second one, inside the layout's bounding box, which the virtual pointer's
# positions are measured in.
CASE="the first pick after an output is plugged in"
wl_user timeout 5 swaymsg create_output >/dev/null || fail "sway did not create an output"
new_output=$(wl_user timeout 5 swaymsg -r -t get_outputs | python3 -c '
import json, sys
print(max((o["name"] for o in json.load(sys.stdin)), key=lambda n: int(n.rsplit("-", 1)[1])))')
[ "$new_output" != HEADLESS-2 ] || fail "no new output"
wl_user timeout 5 swaymsg output "$new_output" mode 800x600 position 1200 700 >/dev/null ||
  fail "sway did not place $new_output"
WL_OUTPUT_COUNT=3
wl_wait "the new output was not laid out" 10 wl_read_layout
[ "$WL_WIDTH x $WL_HEIGHT" = "2160 x 1920" ] || fail "unexpected layout $WL_WIDTH x $WL_HEIGHT"
sleep 1
start_pick
at HEADLESS-2 1101 701
at HEADLESS-2 1201 801
wl_input click left
expect_clipboard "$(shot HEADLESS-2 1201 801)" "a click on the scale-2 output"
kill -- "-$APP_PID" 2>/dev/null || true
wl_wait "the program did not end" 10 bash -c "! kill -0 $APP_PID 2>/dev/null"

# "tintora --pick" with the pointer resting on a pixel when the picker opens (it never moves): the
# pick starts there, and the arrow keys go on from it. The headless compositor draws its cursor
# into the output itself (a software cursor, which every copy of the output shows, grim's too), so
# the pixel taken is one well left of and above the pointer's tip.
CASE="tintora --pick, the pointer resting on a pixel"
at HEADLESS-1 301 1601
wl_spawn "$WL_DIR/pick.log" env QT_QPA_PLATFORM=wayland "$WL_DIR/bin/tintora" --pick --format rgb
APP_PID=$WL_LAST_PID
wl_wait "the picker did not appear" 20 picker_shown
sleep 0.3
wl_input key ctrl+Left ctrl+Up Right
wl_input key Return
wl_wait "the command did not end" 10 bash -c "! kill -0 $APP_PID 2>/dev/null"
[ "$(cat "$WL_DIR/pick.log")" = "$(shot HEADLESS-1 292 1591)" ] ||
  fail "printed '$(cat "$WL_DIR/pick.log")', expected '$(shot HEADLESS-1 292 1591)'"

# The same on the first output mirrored and turned (flipped-90, flipped-270): the screen copy hands
# over the output's buffer, which must be turned back and then mirrored. The other order gives the
# colour of the point-mirrored pixel, which the pattern tells apart.
for transform in flipped-90 flipped-270; do
  CASE="tintora --pick on an output with transform $transform"
  wl_user timeout 5 swaymsg output HEADLESS-1 transform "$transform" >/dev/null || fail "sway did not turn the output"
  sleep 0.5
  wl_user timeout 20 grim -t ppm -o HEADLESS-1 "$WL_DIR/shot-HEADLESS-1.ppm" || fail "grim could not take a screenshot"
  [ "$(shot HEADLESS-1 292 1591)" != "$(shot HEADLESS-1 $((1199 - 292)) $((1919 - 1591)))" ] ||
    fail "the pattern does not tell the point-mirrored pixel apart"
  at HEADLESS-1 301 1601
  wl_spawn "$WL_DIR/pick.log" env QT_QPA_PLATFORM=wayland "$WL_DIR/bin/tintora" --pick --format rgb
  APP_PID=$WL_LAST_PID
  wl_wait "the picker did not appear ($CASE)" 20 picker_shown
  sleep 0.3
  wl_input key ctrl+Left ctrl+Up Right
  wl_input key Return
  wl_wait "the command did not end" 10 bash -c "! kill -0 $APP_PID 2>/dev/null"
  [ "$(cat "$WL_DIR/pick.log")" = "$(shot HEADLESS-1 292 1591)" ] ||
    fail "printed '$(cat "$WL_DIR/pick.log")', expected '$(shot HEADLESS-1 292 1591)'"
done
wl_stop
echo "wayland screencopy: ok"
