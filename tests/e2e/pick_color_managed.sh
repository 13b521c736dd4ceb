#!/usr/bin/env bash
# "tintora --pick --color-managed" end to end on a 640 x 480 Xvfb whose root window publishes a
# display profile in _ICC_PROFILE (the Adobe RGB (1998)-compatible profile of Debian's
# icc-profiles-free), as desktops do on X11. Solid device colours picked with --color-managed
# give sRGB colours worked out by hand (python3, from the profile's colorants and gamma 563/256
# and sRGB's published primaries, Bradford-adapted to D50; see tests/colormanage), +-1 per
# channel; a colour outside sRGB is clipped and "outside sRGB" goes to standard error; without
# the option and with --device the device values. A 3 x 3 average over stripes is the mean of
# the converted pixels. A corrupt profile gives the device values and one line on standard
# error. Two RandR monitors with different profiles (_ICC_PROFILE and _ICC_PROFILE_1) each
# convert by their own, and an output's _ICC_PROFILE wins over the root window's.
source "$TINTORA_SOURCE/tests/e2e/lib.sh" || exit 1

ICC=/usr/share/color/icc
ADOBE=$ICC/compatibleWithAdobeRGB1998.icc
SRGB=$ICC/sRGB.icc
[ -f "$ADOBE" ] && [ -f "$SRGB" ] || e2e_fail "no $ADOBE or $SRGB (Debian package icc-profiles-free)"
PROP="$TINTORA_TOOLS/tintora_iccprop"

e2e_start_xvfb 640x480x24 -noreset
APP_DIR=$(e2e_workdir)
PICK_PID=""
cleanup() {
  [ -n "$PICK_PID" ] && kill "$PICK_PID" 2>/dev/null || true
  e2e_cleanup
}
trap cleanup EXIT

picker_shown() {  # true while a window of this program covers the whole screen
  local id
  for id in $(xdotool search --onlyvisible --classname '^tintora$' 2>/dev/null); do
    xwininfo -id "$id" | grep -q 'Width: 640' && xwininfo -id "$id" | grep -q 'Height: 480' && return 0
  done
  return 1
}

# pick X Y [KEYS] -- ARGS...: "tintora --pick --format rgb ARGS" with Enter at (X, Y), after
# KEYS (xdotool key names, or "none"); sets RC, OUT and ERR.
pick() {
  local x=$1 y=$2 keys=$3; shift 4
  rm -f "$E2E_TMP/out" "$E2E_TMP/err" "$E2E_TMP/rc"
  (
    set +e
    cd "$APP_DIR" && ./tintora --pick --format rgb "$@" >"$E2E_TMP/out" 2>"$E2E_TMP/err"
    echo $? >"$E2E_TMP/rc"
  ) &
  PICK_PID=$!
  wait_for "the picker did not appear for $*" picker_shown
  wait_for "the picker did not take the keyboard for $*" keyboard_grabbed
  sleep 0.1
  xdotool mousemove "$x" "$y"
  sleep 0.1
  [ "$keys" = none ] || { xdotool key $keys; sleep 0.2; }
  xdotool key Return
  for _ in $(seq 200); do [ -s "$E2E_TMP/rc" ] && break; sleep 0.05; done
  [ -s "$E2E_TMP/rc" ] || e2e_fail "the command did not return for $*"
  wait "$PICK_PID" 2>/dev/null || true
  PICK_PID=""
  RC=$(cat "$E2E_TMP/rc")
  OUT=$(cat "$E2E_TMP/out")
  ERR=$(cat "$E2E_TMP/err")
  [ "$RC" = 0 ] || e2e_fail "$*: exit status $RC, stderr: $ERR"
}

# near WHAT GOT "R,G,B": GOT is within 1 of the expected colour in each channel.
near() {
  python3 - "$2" "$3" <<'PY' || e2e_fail "$1: printed '$2', expected '$3' (+-1)"
import sys
got = [int(v) for v in sys.argv[1].split(",")]
want = [int(v) for v in sys.argv[2].split(",")]
sys.exit(0 if len(got) == 3 and all(abs(a - b) <= 1 for a, b in zip(got, want)) else 1)
PY
}
# stderr_lines N WHAT: standard error had N lines (the Qt platform's own chatter aside).
stderr_lines() {
  local n
  n=$(grep -c '^tintora: ' <<<"$ERR" || true)
  [ "$n" = "$1" ] || e2e_fail "$2: $n lines on standard error instead of $1: $ERR"
}

# ---------------------------------------------------------------------------------------------
# One monitor, the Adobe RGB-compatible profile on the root window.
"$PROP" root _ICC_PROFILE "$ADOBE"

# Device colour -> sRGB, and whether it lies outside sRGB (references: tests/colormanage).
while read -r device hex srgb outside; do
  xsetroot -solid "$hex"
  pick 201 157 none -- --color-managed
  near "--color-managed on $device" "$OUT" "$srgb"
  if [ "$outside" = yes ]; then
    grep -q '^tintora: outside sRGB' <<<"$ERR" || e2e_fail "$device is outside sRGB, stderr: '$ERR'"
    stderr_lines 1 "$device"
  else
    stderr_lines 0 "$device"
  fi
  pick 201 157 none -- --device
  [ "$OUT" = "$device" ] || e2e_fail "--device on $device printed '$OUT'"
  stderr_lines 0 "--device on $device"
  pick 202 158 none --
  [ "$OUT" = "$device" ] || e2e_fail "no option on $device printed '$OUT'"
done <<'EOF2'
200,100,50 #C86432 227,100,42 no
180,60,200 #B43CC8 208,57,205 no
128,128,128 #808080 129,129,129 no
255,255,255 #FFFFFF 255,255,255 no
64,192,96 #40C060 0,193,88 yes
255,0,0 #FF0000 255,0,0 yes
EOF2

# A 3 x 3 average over one-pixel stripes of (200, 100, 50) on odd columns and black: at an odd
# column one column in three is coloured. The mean of the converted pixels: (75.691, 33.356,
# 14.119); converting the device average (67, 33, 17) would give (74.561, 27.285, 7.329) instead.
xbm="$E2E_TMP/stripes.xbm"
printf '#define p_width 8\n#define p_height 2\nstatic unsigned char p_bits[] = {\n  0xaa, 0xaa };\n' >"$xbm"
xsetroot -bitmap "$xbm" -fg "#C86432" -bg "#000000"
pick 301 157 3 -- --color-managed
near "3x3 average with --color-managed" "$OUT" "76,33,14"
pick 301 157 3 -- --device
[ "$OUT" = "67,33,17" ] || e2e_fail "3x3 average with --device printed '$OUT'"

# A corrupt profile (the real one cut short): the device values and one line.
xsetroot -solid "#C86432"
head -c 300 "$ADOBE" >"$E2E_TMP/cut.icc"
"$PROP" root _ICC_PROFILE "$E2E_TMP/cut.icc"
pick 201 157 none -- --color-managed
[ "$OUT" = "200,100,50" ] || e2e_fail "a corrupt profile printed '$OUT'"
stderr_lines 1 "a corrupt profile"
grep -q '^tintora: the display profile (_ICC_PROFILE of the root window) is ignored' <<<"$ERR" \
  || e2e_fail "a corrupt profile: stderr '$ERR'"
# Garbage of a profile's size: the same.
head -c 4000 /dev/urandom >"$E2E_TMP/random.icc"
"$PROP" root _ICC_PROFILE "$E2E_TMP/random.icc"
pick 201 157 none -- --color-managed
[ "$OUT" = "200,100,50" ] || e2e_fail "random bytes printed '$OUT'"
stderr_lines 1 "random bytes"
# No profile at all: the device values, nothing on standard error.
"$PROP" root _ICC_PROFILE /dev/null
pick 201 157 none -- --color-managed
[ "$OUT" = "200,100,50" ] || e2e_fail "no profile printed '$OUT'"
stderr_lines 0 "no profile"

# ---------------------------------------------------------------------------------------------
# Two monitors side by side: Adobe RGB on the first (_ICC_PROFILE), sRGB on the second
# (_ICC_PROFILE_1), which leaves its colours as they are.
xrandr --setmonitor left 320/85x480/127+0+0 screen >/dev/null
xrandr --setmonitor right 320/85x480/127+320+0 none >/dev/null
"$PROP" root _ICC_PROFILE "$ADOBE"
"$PROP" root _ICC_PROFILE_1 "$SRGB"
pick 100 157 none -- --color-managed
near "left monitor (Adobe RGB)" "$OUT" "227,100,42"
pick 500 157 none -- --color-managed
near "right monitor (sRGB)" "$OUT" "200,100,50"
# Swapped: each monitor follows its own property.
"$PROP" root _ICC_PROFILE "$SRGB"
"$PROP" root _ICC_PROFILE_1 "$ADOBE"
pick 100 157 none -- --color-managed
near "left monitor (sRGB)" "$OUT" "200,100,50"
pick 500 157 none -- --color-managed
near "right monitor (Adobe RGB)" "$OUT" "227,100,42"
# The output's own property wins over the root window's: the left monitor's output gets
# Adobe RGB while the root window still says sRGB for it.
"$PROP" output screen "$ADOBE"
pick 100 157 none -- --color-managed
near "left monitor, output property (Adobe RGB)" "$OUT" "227,100,42"
echo "PASS"
