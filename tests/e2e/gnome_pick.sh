#!/usr/bin/env bash
# "tintora --pick" on headless GNOME Shell with the desktop portal's GNOME backend: one session,
# reused, with two virtual monitors. Over each monitor lies a full-screen window whose every device
# pixel has its own colour (tintora_wlpattern), so the picked colour names the device pixel (and
# the monitor) picked. At scale 1 and 2 (GNOME's default layout, monitor positions in device
# pixels) a click, and Enter after the arrow keys, pick exactly the device pixel under the pointer;
# then two monitors at scale 2, and the same in GNOME's logical layout mode
# (scale-monitor-framebuffer). The user's stored "no" to screenshots ends the pick with the refusal
# on one line and status 2, without any other picker; --pick --clipboard leaves the colour on the
# clipboard, and so does a pick from the main window with HideOnPick and the automatic copy on.
source "$TINTORA_SOURCE/tests/e2e/lib_gnome.sh" || exit 1

PICK_LOG=""
SCALE=1

fail() {
  local f
  for f in input.log pick.err shell.log; do
    [ -f "$WL_DIR/$f" ] && { echo "--- $f" >&2; tail -n 15 "$WL_DIR/$f" >&2; }
  done
  e2e_fail "$* (scale $SCALE)"
}

# The "R,G,B" text of device pixel (X, Y) of the pattern.
pattern_at() {
  /usr/bin/python3 -c 'import sys
x, y = int(sys.argv[1]), int(sys.argv[2])
print("%d,%d,%d" % (x & 255, y & 255, 128 * (x & 1) + 64 * (y & 1) + 8 * ((x >> 8) & 7) + ((y >> 8) & 7)))' "$1" "$2"
}

# input COMMAND: one command to the input tool (tests/e2e/gnome_input.py), done when it returns.
INPUT_DONE=0
input_answers() { [ "$(grep -c -E '^(ok|error)' "$WL_DIR/input.log")" -ge "$1" ]; }
input() {
  echo "$*" >&7
  INPUT_DONE=$((INPUT_DONE + 1))
  wl_wait "the input tool did not answer '$*'" 20 input_answers "$INPUT_DONE"
  local answer
  answer=$(grep -E '^(ok|error)' "$WL_DIR/input.log" | sed -n "${INPUT_DONE}p")
  [ "$answer" = ok ] || fail "input '$*': $answer"
}

input_start() {
  mkfifo "$WL_DIR/input.fifo"
  chown "$WL_UID:$WL_GID" "$WL_DIR/input.fifo"
  setsid setpriv --reuid="$WL_UID" --regid="$WL_GID" --clear-groups -- env -i "${WL_ENV[@]}" \
    /usr/bin/python3 "$WL_DIR/bin/gnome_input.py" <"$WL_DIR/input.fifo" >"$WL_DIR/input.log" 2>&1 &
  WL_PIDS+=($!)
  exec 7>"$WL_DIR/input.fifo"
  wl_wait "the input tool did not start: $(cat "$WL_DIR/input.log")" 10 grep -q ready "$WL_DIR/input.log"
}

# patterns N: a pattern window over each of the first N monitors (the earlier ones go first).
PATTERN_PIDS=()
patterns() {
  local p i
  for p in "${PATTERN_PIDS[@]}"; do kill -- "-$p" 2>/dev/null || true; done
  PATTERN_PIDS=()
  for i in $(seq 0 $(($1 - 1))); do
    wl_spawn "$WL_DIR/pattern-$i.log" env QT_QPA_PLATFORM=wayland "$WL_DIR/bin/tintora_wlpattern" --fullscreen --screen "$i" --offset $((i * 1920))
    PATTERN_PIDS+=("$WL_LAST_PID")
    wl_wait "the pattern window did not appear" 20 grep -q ready "$WL_DIR/pattern-$i.log"
  done
}

# The portal writes each screenshot into the home folder; the program reads and removes it.
shots_left() { compgen -G "$WL_DIR/home/Screenshot*.png" >/dev/null; }

# start_pick ARGS...: "tintora --pick ARGS" in the background; returns once the picker is up,
# with input to monitor INPUT_MONITOR.
INPUT_MONITOR=0
start_pick() {
  PICK_LOG="$WL_DIR/pick.out"
  rm -f "$PICK_LOG" "$WL_DIR/pick.err" "$WL_DIR/pick.rc"
  setsid setpriv --reuid="$WL_UID" --regid="$WL_GID" --clear-groups -- env -i "${WL_ENV[@]}" QT_QPA_PLATFORM=wayland \
    bash -c '"$0" --pick "$@" >"'"$PICK_LOG"'" 2>"'"$WL_DIR/pick.err"'"; echo $? >"'"$WL_DIR/pick.rc"'"' \
    "$WL_DIR/bin/tintora" "$@" </dev/null &
  WL_PIDS+=($!)
  # The picture is taken, read and removed, then the surfaces come up and take the keyboard.
  sleep 1
  wl_wait "the picture was not taken or not removed" 20 bash -c "! compgen -G '$WL_DIR/home/Screenshot*.png' >/dev/null"
  sleep 1
  input start "$INPUT_MONITOR"
}

# finish_pick WHAT: waits for the command to end; sets RC, OUT and ERR.
finish_pick() {
  wl_wait "$1: the command did not end" 20 test -s "$WL_DIR/pick.rc"
  RC=$(cat "$WL_DIR/pick.rc")
  OUT=$(cat "$PICK_LOG")
  ERR=$(cat "$WL_DIR/pick.err")
}

expect_pick() {  # expect_pick WHAT TEXT
  finish_pick "$1"
  [ "$RC" = 0 ] || fail "$1: status $RC, stderr: $ERR"
  [ "$OUT" = "$2" ] || fail "$1: printed '$OUT', expected '$2'"
}

# pick_cases: a click on an even device pixel and Enter after the arrow keys onto an odd one.
# Right after a change of scale mutter may still be laying out and repainting the pattern window
# when the first screenshot is taken; that first pick is taken once more, after a pause, when its
# picture did not show the pattern yet (a wrong mapping gives the same wrong pixel both times).
pick_cases() {
  local x=600 attempt
  for attempt in 1 2; do
    start_pick --format rgb
    input move 600 424
    input click
    finish_pick "a click at ($x, 424)"
    [ "$RC" = 0 ] && [ "$OUT" = "$(pattern_at "$x" 424)" ] && break
    [ "$attempt" = 1 ] || break
    echo "a click at ($x, 424) at scale $SCALE gave '$OUT' (status $RC); once more after a pause"
    sleep 3
  done
  expect_pick "a click at ($x, 424)" "$(pattern_at "$x" 424)"

  start_pick --format rgb
  input move 600 850
  input key Right Right Left Down
  input key Return
  expect_pick "Enter after the arrow keys at ($((x + 1)), 851)" "$(pattern_at $((x + 1)) 851)"
}

# The main window's Wayland log (WAYLAND_DEBUG). keyboard_since_destroy N: at least N of its
# windows were taken down, and since the last of them the program was given the keyboard (its
# last keyboard event is an entry).
MAIN_LOG=""
keyboard_since_destroy() {
  awk -v n="$1" '/-> xdg_toplevel@[0-9]+\.destroy\(\)/ { d++; last = "" }
    /wl_keyboard@[0-9]+\.(enter|leave)\(/ { last = $0 }
    END { exit !(d >= n && last ~ /\.enter\(/) }' "$MAIN_LOG"
}
main_fail() {
  echo "--- keyboard and clipboard of the main window" >&2
  grep -E 'wl_keyboard@[0-9]+\.(enter|leave)|set_selection' "$MAIN_LOG" | tail -n 12 >&2
  fail "$@"
}

# main_window_pick X Y: the main window with "Hide this window when picking" and "Automatically
# place selected color into clipboard" on (the clipboard's notation R,G,B): a click on "Pick from
# Screen", a click at (X, Y) where the main window stood; the clipboard, as another program reads
# it, holds the pattern's colour there, and the main window comes back with the keyboard. mutter
# opens the window at the top-left corner of the work area (below the top bar, 32 pixels, which
# the full-screen pattern hides), so at scale 1 the button's middle is at (115, 82) and (X, Y)
# may lie under the window.
main_window_pick() {
  local x=$1 y=$2 clip
  printf '\xEF\xBB\xBF[General]\r\nHideOnPick=1\r\nColorToClipboard=1\r\nSelectedColor=16777215\r\nColorToClipboardFormat=7\r\n' \
    >"$WL_DIR/bin/tintora.ini"
  chown "$WL_UID:$WL_GID" "$WL_DIR/bin/tintora.ini"
  MAIN_LOG="$WL_DIR/main.log"
  wl_spawn "$MAIN_LOG" env QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 "$WL_DIR/bin/tintora"
  local main_pid=$WL_LAST_PID
  wl_wait "the main window did not appear" 20 grep -q -E 'wl_surface@[0-9]+\.enter\(wl_output' "$MAIN_LOG"
  input start "$INPUT_MONITOR"
  # The new session's pointer reaches the program only once it has taken up the new device: the
  # pointer moves onto the button until the window has seen it enter.
  local i
  for i in $(seq 20); do
    input move $((114 + i % 2)) 82
    grep -q -E 'wl_pointer@[0-9]+\.enter' "$MAIN_LOG" && break
    sleep 0.2
  done
  input click
  # The main window goes (a window taken down), the picker takes the keyboard; the click picks,
  # the picker goes and the main window comes back with the keyboard.
  wl_wait "the picker did not take the keyboard (was the button where expected?)" 20 keyboard_since_destroy 1
  wl_wait "the picture was not taken or not removed" 20 bash -c "! compgen -G '$WL_DIR/home/Screenshot*.png' >/dev/null"
  sleep 1
  input move "$x" "$y"
  input click
  wl_wait "the main window did not come back with the keyboard" 20 keyboard_since_destroy 2
  clip=$(wl_user timeout 5 wl-paste --no-newline 2>/dev/null || true)
  [ "$clip" = "$(pattern_at "$x" "$y")" ] ||
    main_fail "the main window's pick at ($x, $y): the clipboard holds '$clip', expected '$(pattern_at "$x" "$y")'"
  kill -- "-$main_pid" 2>/dev/null || true
  rm -f "$WL_DIR/bin/tintora.ini"
}

flock_or_run() { "$@"; }

gnome_start --monitor 1920x1080 --monitor 1920x1080
gnome_permission yes
input_start

for SCALE in 1 2; do
  input scale "$SCALE"
  sleep 1
  patterns 1
  sleep 1
  pick_cases
  [ "$SCALE" = 1 ] && main_window_pick 300 300
done

# Two monitors at scale 2, side by side: a pick on the second one (its pattern continues the
# first one's, as if from device pixel 1920 on).
patterns 2
INPUT_MONITOR=1
start_pick --format rgb
input move 600 424
input click
expect_pick "a click on the second monitor" "$(pattern_at 2520 424)"
INPUT_MONITOR=0

# --pick --clipboard: the clipboard holds the colour after the command has returned.
start_pick --format rgb --clipboard
input move 600 424
input click
expect_pick "--pick --clipboard" "$(pattern_at 600 424)"
clip=$(wl_user timeout 5 wl-paste --no-newline 2>/dev/null || true)
[ "$clip" = "$(pattern_at 600 424)" ] || fail "--pick --clipboard: the clipboard holds '$clip'"

# GNOME's logical layout mode (the experimental "scale-monitor-framebuffer", which mutter takes up
# while it runs; monitor positions in logical pixels): at scale 2 the same exact picks, on the
# first monitor and on the second.
display_state_has() {  # display_state_has TEXT: mutter's display state names TEXT
  wl_user gdbus call --session --dest org.gnome.Mutter.DisplayConfig --object-path /org/gnome/Mutter/DisplayConfig \
    --method org.gnome.Mutter.DisplayConfig.GetCurrentState | grep -q -F "$1"
}
gnome_setting org.gnome.mutter experimental-features "['scale-monitor-framebuffer']"
wl_wait "mutter did not take up scale-monitor-framebuffer" 10 display_state_has "'supports-changing-layout-mode': <true>"
SCALE="2 (logical layout)"
input scale 2 logical
wl_wait "mutter did not change to the logical layout mode" 10 display_state_has "'layout-mode': <uint32 1>"
sleep 1
patterns 2
sleep 1
pick_cases
INPUT_MONITOR=1
start_pick --format rgb
input move 600 424
input click
expect_pick "a click on the second monitor" "$(pattern_at 2520 424)"
INPUT_MONITOR=0

# The user's stored "no": the refusal, on one line, status 2, and no other picker.
gnome_permission no
setsid setpriv --reuid="$WL_UID" --regid="$WL_GID" --clear-groups -- env -i "${WL_ENV[@]}" QT_QPA_PLATFORM=wayland \
  timeout 20 "$WL_DIR/bin/tintora" --pick >"$WL_DIR/no.out" 2>"$WL_DIR/no.err" </dev/null && rc=0 || rc=$?
[ "$rc" = 2 ] || fail "a refused screenshot: status $rc"
[ ! -s "$WL_DIR/no.out" ] || fail "a refused screenshot printed '$(cat "$WL_DIR/no.out")'"
[ "$(wc -l <"$WL_DIR/no.err")" = 1 ] && grep -q "refused" "$WL_DIR/no.err" ||
  fail "a refused screenshot: stderr '$(cat "$WL_DIR/no.err")'"
shots_left && fail "a screenshot was left in the home folder"
echo "gnome_pick: ok"
