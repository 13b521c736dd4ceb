#!/usr/bin/env bash
# "tintora --pick" end to end on a 640 x 480 Xvfb. The root window shows one-pixel vertical
# stripes of #123456 (odd columns) and #D0E0F0 (even columns): a click, Enter after the arrow
# keys, every --format and a --template must give exactly the colour of the picked column (a
# malformed template is refused before a display is needed); --clipboard leaves
# the text on the clipboard after the command has returned; Shift+click and Shift+Enter take
# several colours in one pick, one line each; Escape and a right click exit 1 and
# print nothing; a wrong option exits 2 with the usage, also without a display; the detached
# clipboard child keeps none of the caller's descriptors nor its folder, also with a toolkit
# option; the settings file is read, never written, and each picked colour joins the recent
# colours in their own file beside it. --pick --palette makes the palette and adds each colour
# once; --export-palette writes it in every format, without a display; an unknown palette or
# format, or a palette file that cannot be read, is one line on standard error and status 2.
# Then, at scale factors 1 and 2, a black and white checkerboard: the keys 1, 3, 5, 9 and the
# wheel average 1x1 .. 9x9 device pixels, also at the corner of the screen.
source "$TINTORA_SOURCE/tests/e2e/lib.sh" || exit 1

e2e_start_xvfb 640x480x24 -noreset
APP_DIR=$(e2e_workdir)
# Palettes go to a folder of this test's own; nothing may appear there but what --palette asks for.
export XDG_DATA_HOME="$E2E_TMP/data"
SCALE=1
PICK_PID=""

cleanup() {
  [ -n "$PICK_PID" ] && kill "$PICK_PID" 2>/dev/null || true
  # A child that still serves the clipboard.
  local p
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/exe" 2>/dev/null)" = "$APP_DIR/tintora" ] && kill "${p#/proc/}" 2>/dev/null
  done
  e2e_cleanup
}
trap cleanup EXIT

# root_pattern BYTES FG BG: tiles the root window with an 8 x 2 bitmap (BYTES: two rows of one
# byte, lowest bit leftmost; set bits FG, clear bits BG).
root_pattern() {
  local xbm="$E2E_TMP/pattern.xbm"
  printf '#define p_width 8\n#define p_height 2\nstatic unsigned char p_bits[] = {\n  %s };\n' "$1" >"$xbm"
  xsetroot -bitmap "$xbm" -fg "$2" -bg "$3"
}

picker_shown() {  # true while a window of this program covers the whole screen
  local id
  for id in $(xdotool search --onlyvisible --classname '^tintora$' 2>/dev/null); do
    xwininfo -id "$id" | grep -q 'Width: 640' && xwininfo -id "$id" | grep -q 'Height: 480' && return 0
  done
  return 1
}
# True while another client holds the keyboard grab: the picker takes it once it is on the screen,
# and keys sent before that would go elsewhere.

# start_pick ARGS...: starts "tintora ARGS" in the background and waits for the picker.
start_pick() {
  rm -f "$E2E_TMP/out" "$E2E_TMP/err" "$E2E_TMP/rc"
  (
    set +e
    cd "$APP_DIR" && QT_SCALE_FACTOR=$SCALE ./tintora "$@" >"$E2E_TMP/out" 2>"$E2E_TMP/err"
    echo $? >"$E2E_TMP/rc"
  ) &
  PICK_PID=$!
  wait_for "the picker did not appear for $*" picker_shown
  wait_for "the picker did not take the keyboard for $*" keyboard_grabbed
  sleep 0.1
}

# finish_pick WHAT: waits for the command to return; sets RC and OUT.
finish_pick() {
  for _ in $(seq 200); do [ -s "$E2E_TMP/rc" ] && break; sleep 0.05; done
  [ -s "$E2E_TMP/rc" ] || e2e_fail "$1: the command did not return (scale $SCALE)"
  wait "$PICK_PID" 2>/dev/null || true
  PICK_PID=""
  RC=$(cat "$E2E_TMP/rc")
  OUT=$(cat "$E2E_TMP/out")
}

# expect_pick WHAT TEXT: the command printed TEXT and a newline and exited 0.
expect_pick() {
  finish_pick "$1"
  [ "$RC" = 0 ] || e2e_fail "$1: exit status $RC, stderr: $(cat "$E2E_TMP/err") (scale $SCALE)"
  [ "$OUT" = "$2" ] || e2e_fail "$1: printed '$OUT', expected '$2' (scale $SCALE)"
  [ "$(tail -c 1 "$E2E_TMP/out" | od -An -c | tr -d ' ')" = '\n' ] || e2e_fail "$1: no newline at the end"
}

clipboard() { xclip -o -selection clipboard 2>/dev/null || true; }
server_running() {  # true while a process of this program is left (the clipboard server)
  local p
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/exe" 2>/dev/null)" = "$APP_DIR/tintora" ] && return 0
  done
  return 1
}
server_gone() { ! server_running; }

# The settings: clipboard format "R,G,B" (7), everything else as a user might have it.
printf '\xEF\xBB\xBF[General]\r\nHideOnPick=1\r\nWebColorWithHash=0\r\nColorToClipboard=1\r\nSelectedColor=255\r\nColorToClipboardFormat=7\r\n' \
  >"$APP_DIR/tintora.ini"
cp "$APP_DIR/tintora.ini" "$E2E_TMP/settings-before"

# ---------------------------------------------------------------------------------------------
# Stripes: #123456 on odd columns, #D0E0F0 on even ones.
root_pattern "0xaa, 0xaa" "#123456" "#D0E0F0"
DARK="18,52,86"
LIGHT="208,224,240"

# A click; the default format is the stored one (R,G,B).
start_pick --pick
xdotool mousemove 201 100
sleep 0.1
xdotool mousemove 301 157 click 1
expect_pick "a click on an odd column" "$DARK"

start_pick --pick
xdotool mousemove 300 157 click 1
expect_pick "a click on an even column" "$LIGHT"

# Enter after the arrow keys: 100 -> 101 -> 102 -> 101 (Ctrl: ten).
start_pick --pick --format rgb
xdotool mousemove 100 50
sleep 0.1
xdotool key Right Right Left ctrl+Right ctrl+Left
sleep 0.3
xdotool key Return
expect_pick "Enter after the arrow keys" "$DARK"

# Every format, on the colour 18, 52, 86.
while read -r name expected; do
  start_pick --pick --format "$name"
  xdotool mousemove 401 300 key Return
  expect_pick "--format $name" "$expected"
done <<'EOF'
html 123456
html-hash #123456
hex-dollar $563412
hex-0x 0x563412
css-rgb rgb(18,52,86)
css-rgba rgba(18,52,86,1)
rgb 18,52,86
hsv 210,79,34
hls 210,20,65
cmyk 79,40,0,66
hex #123456
css-hsl hsl(210 65% 20%)
oklch oklch(31.92% 0.0725 251.17)
oklab oklab(31.92% -0.0234 -0.0686)
lab lab(20.68 -2.28 -24.59)
lch lch(20.68 24.70 264.71)
hwb hwb(210.00 7.06% 66.27%)
display-p3 color(display-p3 0.1066 0.2009 0.3270)
name ≈ marine
EOF
start_pick --pick --format=HTML-HASH
xdotool mousemove 402 300 key Return
expect_pick "--format=NAME in capitals" "#D0E0F0"
start_pick --pick --format hex
xdotool mousemove 402 300 key Return
expect_pick "--format hex on the light column" "#d0e0f0"
start_pick --pick --format OKLCH
xdotool mousemove 402 300 key Return
expect_pick "--format oklch on the light column" "oklch(89.96% 0.0279 248.14)"
start_pick --pick --format name
xdotool mousemove 402 300 key Return
expect_pick "--format name on the light column" "≈ light grey"
# A template of the user's, on both columns, also with --clipboard.
start_pick --pick --template 'Color.fromRGBO(%r, %g, %b, 1) %% %n'
xdotool mousemove 401 300 key Return
expect_pick "--template" "Color.fromRGBO(18, 52, 86, 1) % ≈ marine"
start_pick --pick --clipboard --template='vec3(%.3r, %.3g, %.3b) #%xr%xg%xb'
xdotool mousemove 402 300 key Return
expect_pick "--template= with --clipboard" "vec3(0.816, 0.878, 0.941) #d0e0f0"
[ "$(clipboard)" = "vec3(0.816, 0.878, 0.941) #d0e0f0" ] || e2e_fail "clipboard after --template: '$(clipboard)'"
echo "something else" | xclip -i -selection clipboard
wait_for "the clipboard server did not end after --template" server_gone

# Palettes. No pick so far made the palettes folder.
[ ! -e "$XDG_DATA_HOME" ] || e2e_fail "the picks without --palette made $XDG_DATA_HOME"
PALETTES="$XDG_DATA_HOME/tintora/palettes"
PNAME='Brand; "web"'
start_pick --pick --palette "$PNAME" --format rgb
xdotool mousemove 301 157 click 1
expect_pick "--pick --palette, first colour" "$DARK"
start_pick --pick --format rgb --palette="$PNAME"
xdotool mousemove 300 157 click 1
expect_pick "--pick --palette, second colour" "$LIGHT"
start_pick --pick --palette "$PNAME" --format rgb
xdotool mousemove 301 157 click 1
expect_pick "--pick --palette, the first colour again" "$DARK"
[ "$(ls -A "$PALETTES")" = 'Brand; "web".gpl' ] || e2e_fail "palettes folder: $(ls -A "$PALETTES")"
printf 'GIMP Palette\nName: Brand; "web"\n#\n 18  52  86\t\n208 224 240\t\n' >"$E2E_TMP/want.gpl"
cmp -s "$PALETTES/$PNAME.gpl" "$E2E_TMP/want.gpl" || e2e_fail "the palette file: $(cat -A "$PALETTES/$PNAME.gpl")"
# export_palette NAME FORMAT: --export-palette without any display; sets RC, OUT (a file), ERR.
export_palette() {
  (cd "$APP_DIR" && env -u DISPLAY -u WAYLAND_DISPLAY ./tintora --export-palette "$1" --to "$2" \
    >"$E2E_TMP/out" 2>"$E2E_TMP/err") && RC=0 || RC=$?
  OUT="$E2E_TMP/out"
  ERR=$(cat "$E2E_TMP/err")
}
while read -r format expected; do
  export_palette "$PNAME" "$format"
  [ "$RC" = 0 ] && [ -z "$ERR" ] || e2e_fail "--export-palette --to $format: status $RC, stderr '$ERR'"
  [ "$(cat "$OUT")" = "$(printf '%b' "$expected")" ] || e2e_fail "--export-palette --to $format: $(cat -A "$OUT")"
done <<'EOF'
gpl GIMP Palette\nName: Brand; "web"\n#\n 18  52  86\t\n208 224 240\t
json [\n  {"name": "", "hex": "#123456", "rgb": [18, 52, 86]},\n  {"name": "", "hex": "#d0e0f0", "rgb": [208, 224, 240]}\n]
css :root {\n  --color: #123456;\n  --color-2: #d0e0f0;\n}
html-hash #123456\n#D0E0F0
css-rgb rgb(18,52,86)\nrgb(208,224,240)
EOF
# The swatch exchange file, byte by byte: "ASEF", version 1.0, 2 blocks; each a colour entry of
# 22 bytes: an empty name (its terminator alone), "RGB ", three big-endian floats (n / 255), type 2.
want_ase="41534546000100000000000200010000001600010000524742203d9090913e50d0d13eacacad0002"
want_ase+="00010000001600010000524742203f50d0d13f60e0e13f70f0f10002"
export_palette "$PNAME" ase
[ "$RC" = 0 ] || e2e_fail "--export-palette --to ase: status $RC, stderr '$ERR'"
[ "$(od -An -tx1 -v "$OUT" | tr -d ' \n')" = "$want_ase" ] ||
  e2e_fail "--export-palette --to ase: $(od -An -tx1 -v "$OUT" | tr -d '\n')"
# Failures: one line on standard error, status 2, nothing on standard output.
printf 'junk\n' >"$PALETTES/Broken.gpl"
for name in Nope Broken; do
  export_palette "$name" gpl
  [ "$RC" = 2 ] && [ ! -s "$OUT" ] && [ "$(grep -c . <<<"$ERR")" = 1 ] ||
    e2e_fail "--export-palette $name: status $RC, stderr '$ERR'"
done
export_palette Nope gpl
grep -q "^tintora: no palette named 'Nope'" <<<"$ERR" || e2e_fail "an unknown palette: '$ERR'"
export_palette Broken gpl
grep -q "^tintora: cannot read palette 'Broken': not a GIMP palette" <<<"$ERR" || e2e_fail "a broken palette: '$ERR'"
export_palette "$PNAME" gimp
[ "$RC" = 2 ] && [ ! -s "$OUT" ] && grep -q "^tintora: unknown palette format 'gimp'" <<<"$ERR" ||
  e2e_fail "--to gimp: status $RC, stderr '$ERR'"
# A pick into a palette that cannot be read: status 2, the palette file untouched.
start_pick --pick --palette Broken --format rgb
xdotool mousemove 301 157 click 1
finish_pick "--pick --palette Broken"
[ "$RC" = 2 ] && [ -z "$OUT" ] || e2e_fail "--pick --palette Broken: status $RC, printed '$OUT'"
[ "$(cat "$PALETTES/Broken.gpl")" = junk ] || e2e_fail "--pick --palette Broken changed the file"

# Several colours in one pick: Shift+click and Shift+Enter take the colour under the pointer and
# keep the picker open, a plain click ends with the last one: one line each, in order. Escape
# after a Shift+click ends keeping the colour taken, with status 0.
start_pick --pick --format html-hash
xdotool mousemove 301 157
sleep 0.1
xdotool keydown shift click 1 keyup shift
sleep 0.2
xdotool mousemove 300 157
sleep 0.1
xdotool key shift+Return
sleep 0.2
picker_shown || e2e_fail "the picker closed after Shift+click and Shift+Enter"
xdotool mousemove 401 300
sleep 0.1
xdotool click 1
expect_pick "Shift+click, Shift+Enter, click" "$(printf '#123456\n#D0E0F0\n#123456')"
start_pick --pick --format html-hash
xdotool mousemove 300 157
sleep 0.1
xdotool keydown shift click 1 keyup shift
sleep 0.2
xdotool key Escape
expect_pick "Shift+click, then Escape" "#D0E0F0"

# --clipboard: the command returns at once, the clipboard keeps the text until another program
# takes the clipboard over, and then the process that served it ends.
start_pick --pick --clipboard --format css-rgb
xdotool mousemove 11 11 click 1
expect_pick "--clipboard" "rgb(18,52,86)"
[ "$(clipboard)" = "rgb(18,52,86)" ] || e2e_fail "clipboard after --clipboard: '$(clipboard)'"
sleep 1
[ "$(clipboard)" = "rgb(18,52,86)" ] || e2e_fail "clipboard a second later: '$(clipboard)'"
server_running || e2e_fail "nothing serves the clipboard after the command returned"
echo "something else" | xclip -i -selection clipboard
wait_for "the clipboard server did not end when another program took the clipboard" server_gone

# The detached child keeps none of the caller's descriptors and not its folder, also with a
# toolkit option: a command substitution that also takes descriptor 9 returns as soon as the
# colour is printed, and /proc shows the serving child in "/" without the caller's open file.
mkdir -p "$E2E_TMP/caller"
rm -f "$E2E_TMP/out" "$E2E_TMP/err" "$E2E_TMP/rc"
(
  set +e
  cd "$E2E_TMP/caller" || exit 1
  text=$("$APP_DIR/tintora" -platform xcb --pick --clipboard --format html 9>&1 7>"$E2E_TMP/caller/open" 2>"$E2E_TMP/err")
  rc=$?
  printf '%s\n' "$text" >"$E2E_TMP/out"
  echo $rc >"$E2E_TMP/rc"
) &
PICK_PID=$!
wait_for "the picker did not appear for -platform xcb --clipboard" picker_shown
wait_for "the picker did not take the keyboard for -platform xcb --clipboard" keyboard_grabbed
sleep 0.1
xdotool mousemove 11 11 click 1
expect_pick "--clipboard with descriptor 9 taken and -platform xcb" "123456"
server=""
for p in /proc/[0-9]*; do
  [ "$(readlink "$p/exe" 2>/dev/null)" = "$APP_DIR/tintora" ] && server=${p#/proc/}
done
[ -n "$server" ] || e2e_fail "no process serves the clipboard after -platform xcb --clipboard"
[ "$(readlink "/proc/$server/cwd")" = / ] || e2e_fail "the clipboard child works in $(readlink "/proc/$server/cwd")"
for fd in /proc/"$server"/fd/*; do
  [ "$(readlink "$fd")" != "$E2E_TMP/caller/open" ] || e2e_fail "the clipboard child keeps the caller's file open ($fd)"
done
[ "$(clipboard)" = "123456" ] || e2e_fail "clipboard after -platform xcb --clipboard: '$(clipboard)'"
echo "something else" | xclip -i -selection clipboard
wait_for "the clipboard server did not end when another program took the clipboard" server_gone

# Cancels: exit 1, nothing printed.
start_pick --pick
xdotool mousemove 50 50 key Escape
finish_pick "Escape"
[ "$RC" = 1 ] && [ -z "$OUT" ] || e2e_fail "Escape: exit status $RC, printed '$OUT'"
start_pick --pick --clipboard
xdotool mousemove 51 50 click 3
finish_pick "a right click"
[ "$RC" = 1 ] && [ -z "$OUT" ] || e2e_fail "a right click: exit status $RC, printed '$OUT'"
[ "$(clipboard)" = "something else" ] || e2e_fail "a cancelled pick changed the clipboard to '$(clipboard)'"

# Wrong use: exit 2, the usage on standard error, nothing on standard output.
for args in "--bogus" "--pick --format nope" "--format html" "--pick extra" "--pick --template rgb(%q)" \
  "--pick --template=%.x"; do
  # shellcheck disable=SC2086
  (cd "$APP_DIR" && ./tintora $args >"$E2E_TMP/out" 2>"$E2E_TMP/err") && RC=0 || RC=$?
  [ "$RC" = 2 ] || e2e_fail "'$args': exit status $RC"
  [ ! -s "$E2E_TMP/out" ] || e2e_fail "'$args' printed on standard output"
  grep -q '^Usage: tintora' "$E2E_TMP/err" || e2e_fail "'$args': no usage on standard error"
done
# Without any window system too, and before one is needed: an unknown one-dash option.
for args in "-p" "-f html" "--pick -x"; do
  # shellcheck disable=SC2086
  (cd "$APP_DIR" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ./tintora $args >"$E2E_TMP/out" 2>"$E2E_TMP/err") && RC=0 || RC=$?
  [ "$RC" = 2 ] || e2e_fail "no display, '$args': exit status $RC, stderr '$(cat "$E2E_TMP/err")'"
  [ ! -s "$E2E_TMP/out" ] || e2e_fail "no display, '$args' printed on standard output"
  grep -q '^Usage: tintora' "$E2E_TMP/err" || e2e_fail "no display, '$args': no usage on standard error"
done
# A malformed template is refused before any window system is needed, naming the placeholder
# and its column.
(cd "$APP_DIR" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ./tintora --pick --template 'rgb(%r,%q)' \
  >"$E2E_TMP/out" 2>"$E2E_TMP/err") && RC=0 || RC=$?
[ "$RC" = 2 ] && [ ! -s "$E2E_TMP/out" ] &&
  [ "$(head -n1 "$E2E_TMP/err")" = "tintora: template: unknown placeholder '%q' at column 8" ] ||
  e2e_fail "malformed template: status $RC, stderr '$(cat "$E2E_TMP/err")'"
# No window system: one line, exit 2, also from the process that waits for the clipboard child.
for args in "--pick" "--pick --clipboard"; do
  # shellcheck disable=SC2086
  (cd "$APP_DIR" && DISPLAY=:9999 ./tintora $args >"$E2E_TMP/out" 2>"$E2E_TMP/err") && RC=0 || RC=$?
  [ "$RC" = 2 ] && [ "$(wc -l <"$E2E_TMP/err")" = 1 ] && [ ! -s "$E2E_TMP/out" ] ||
    e2e_fail "no display, '$args': exit status $RC, stderr '$(cat "$E2E_TMP/err")'"
done
# --contrast needs no window system: the figures on standard output (worked separately: #777777
# on white is 4.478:1, APCA Lc 71.11 and -76.58), a bad colour named on standard error, status 2.
out=$(cd "$APP_DIR" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ./tintora --contrast '#777777' 255,255,255) ||
  e2e_fail "--contrast: exit status $?"
[ "$(printf '%s\n' "$out" | sed -n 2p)" = "contrast: 4.48:1" ] || e2e_fail "--contrast printed '$out'"
printf '%s\n' "$out" | grep -qx 'AA normal text: fail' || e2e_fail "--contrast printed '$out'"
printf '%s\n' "$out" | grep -qx 'APCA: Lc 71.1 (content text)' || e2e_fail "--contrast printed '$out'"
out=$(cd "$APP_DIR" && env -u DISPLAY -u WAYLAND_DISPLAY ./tintora --contrast 777777 '$FFFFFF' --format json) ||
  e2e_fail "--contrast --format json: exit status $?"
printf '%s' "$out" | python3 -c 'import json,sys; d=json.load(sys.stdin); assert d["ratioText"]=="4.48:1" and d["AA"]["large"] and not d["AA"]["normal"] and abs(d["apca"]-71.11)<0.01' ||
  e2e_fail "--contrast --format json printed '$out'"
(cd "$APP_DIR" && env -u DISPLAY -u WAYLAND_DISPLAY ./tintora --contrast '#777777' bleu >"$E2E_TMP/out" 2>"$E2E_TMP/err") && RC=0 || RC=$?
[ "$RC" = 2 ] && [ ! -s "$E2E_TMP/out" ] && head -n1 "$E2E_TMP/err" | grep -q "'bleu' is not a colour" ||
  e2e_fail "--contrast with a bad colour: status $RC, stderr '$(cat "$E2E_TMP/err")'"
(cd "$APP_DIR" && ./tintora --help >"$E2E_TMP/out") || e2e_fail "--help failed"
grep -q -- '--pick' "$E2E_TMP/out" || e2e_fail "--help does not mention --pick"
grep -q -- '--template TEXT' "$E2E_TMP/out" || e2e_fail "--help does not explain --template"
for v in --version -V -v; do
  [ "$(cd "$APP_DIR" && ./tintora $v)" = "Tintora 1.2 (2015-01-17)" ] || e2e_fail "$v"
done
[ "$(cd "$APP_DIR" && ./tintora -h)" = "$(cat "$E2E_TMP/out")" ] || e2e_fail "-h is not --help"
for name in hex-dollar hex-0x; do
  grep -q "^ *$name .*blue first" "$E2E_TMP/out" || e2e_fail "--help does not say that $name is blue first"
done
for name in hex css-hsl oklch oklab lab lch hwb display-p3 name; do
  grep -q "^ *$name " "$E2E_TMP/out" || e2e_fail "--help does not list $name"
done

# ---------------------------------------------------------------------------------------------
# The average, on a checkerboard: white where x + y is even. Over a square centred on a white
# pixel 5 of 9, 13 of 25 and 41 of 81 pixels are white; on a black one 4, 12 and 40. In the
# top-left corner a 3x3 square holds 2 white of 4 pixels: 127.5, a half rounded to the even 128.
root_pattern "0x55, 0xaa" "#FFFFFF" "#000000"
grey() { echo "$1,$1,$1"; }
for SCALE in 1 2; do
  while read -r x y keys expected what; do
    start_pick --pick --format rgb
    xdotool mousemove "$x" "$y"
    sleep 0.1
    for k in ${keys//,/ }; do
      case "$k" in
        up) xdotool click 4 ;;
        down) xdotool click 5 ;;
        -) ;;
        *) xdotool key "$k" ;;
      esac
      sleep 0.05
    done
    sleep 0.2
    xdotool key Return
    expect_pick "$what" "$(grey "$expected")"
  done <<'EOF'
300 200 - 255 1x1-on-white
301 200 - 0 1x1-on-black
300 200 3 142 key-3-on-white
301 200 3 113 key-3-on-black
300 200 5 133 key-5
301 200 9 126 key-9
300 200 up 142 wheel-up-once
300 200 up,up,up,up 129 wheel-up-past-the-largest
301 200 9,down 122 key-9-then-wheel-down
300 200 9,1 255 key-1-back-to-one-pixel
0 0 3 128 3x3-in-the-corner
639 479 5 142 5x5-in-the-bottom-right-corner-counts-3x3
EOF
done

# Two picks at once: the second is refused at once (one line, status 2), the first goes on.
SCALE=1
root_pattern "0xaa, 0xaa" "#123456" "#D0E0F0"
start_pick --pick --format rgb
second=$(cd "$APP_DIR" && timeout 10 ./tintora --pick 2>&1 >/dev/null) && rc=0 || rc=$?
[ "$rc" = 2 ] || e2e_fail "a second pick at once: status $rc"
[ "$(grep -c . <<<"$second")" = 1 ] && grep -q "Another pick" <<<"$second" ||
  e2e_fail "a second pick at once: '$second'"
picker_shown || e2e_fail "the first pick went away with the second"
xdotool mousemove 301 157 click 1
expect_pick "the first pick after a refused second one" "$DARK"

# Monitors of different heights aligned at their bottoms (RandR monitors on the one screen): the
# strip above the shorter ones lies outside every monitor. Inside the monitors' bounding
# rectangle the root window's pixel there is picked; above it (outside the picture) Enter
# cancels; never an invented colour.
xrandr --setmonitor A 200/53x400/106+0+80 screen >/dev/null
xrandr --setmonitor B 240/64x440/117+200+40 none >/dev/null
xrandr --setmonitor C 200/53x400/106+440+80 none >/dev/null
[ "$(xrandr --listmonitors | head -n1)" = "Monitors: 3" ] || e2e_fail "could not lay out three monitors: $(xrandr --listmonitors)"
picker_shown() {
  local id
  for id in $(xdotool search --onlyvisible --classname '^tintora$' 2>/dev/null); do
    xwininfo -id "$id" | grep -q 'Width: 640' && xwininfo -id "$id" | grep -q 'Height: 440' && return 0
  done
  return 1
}
start_pick --pick --format rgb
xdotool mousemove 101 60
sleep 0.2
xdotool key Return
expect_pick "the root window between the monitors" "$DARK"
start_pick --pick --format rgb
xdotool mousemove 301 20
sleep 0.2
xdotool key Return
finish_pick "above every monitor"
[ "$RC" = 1 ] && [ -z "$OUT" ] || e2e_fail "above every monitor: status $RC, printed '$OUT'"

# The settings file is exactly as it was; beside it the recent colours, newest first, each once.
cmp -s "$APP_DIR/tintora.ini" "$E2E_TMP/settings-before" || e2e_fail "--pick changed the settings file"
[ "$(ls "$APP_DIR")" = "$(printf 'tintora\ntintora-recent.txt\ntintora.ini')" ] ||
  e2e_fail "files beside the program: $(ls "$APP_DIR")"
want_recent=$(printf '#%s\n' 123456 8E8E8E 808080 FFFFFF 7A7A7A 818181 7E7E7E 858585 717171 000000 D0E0F0)
[ "$(cat "$APP_DIR/tintora-recent.txt")" = "$want_recent" ] ||
  e2e_fail "recent colours after the picks: $(tr '\n' ' ' <"$APP_DIR/tintora-recent.txt")"
# An 8-bit server (a PseudoColor root visual, which the root-window read does not convert): the
# pick is a failure in one line with status 2, never a colour (the picker does not open; were it
# open, Return would accept whatever it shows).
kill "$E2E_XVFB_PID" 2>/dev/null || true
wait "$E2E_XVFB_PID" 2>/dev/null || true
rm -f "$E2E_TMP/displayfd"
e2e_start_xvfb 640x480x8 -noreset
"$APP_DIR/tintora" --pick >"$E2E_TMP/out-8bit" 2>"$E2E_TMP/err-8bit" &
pid8=$!
for _ in $(seq 100); do
  kill -0 "$pid8" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid8" 2>/dev/null; then
  xdotool key Return
  sleep 1
  kill "$pid8" 2>/dev/null || true
fi
rc8=0
wait "$pid8" || rc8=$?
[ "$rc8" = 2 ] && [ ! -s "$E2E_TMP/out-8bit" ] && [ "$(wc -l <"$E2E_TMP/err-8bit")" = 1 ] &&
  grep -q 'cannot read the screen' "$E2E_TMP/err-8bit" ||
  e2e_fail "8-bit server: status $rc8, printed '$(cat "$E2E_TMP/out-8bit")', said '$(cat "$E2E_TMP/err-8bit")'"
echo "pick command: ok"
