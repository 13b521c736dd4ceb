#!/usr/bin/env bash
# The desktop snapshot, pixel for pixel, straight from the X server: through shared memory, through
# plain GetImage requests where the server offers no shared memory, at Qt scale factors 1, 2 and
# 1.5 (the snapshot stays in device pixels), with 1366 x 768 monitors at scale 1.5, on a
# 3840 x 2160 screen, and at colour depth 16. The pick command's early read (strips read before
# the application object exists) gives the same pixels, and one moment of the screen even while
# another client repaints the whole screen without pause.
source "$TINTORA_SOURCE/tests/e2e/lib.sh" || exit 1

CAPTURE="$TINTORA_TOOLS/tintora_capture"
PIDS=()
cleanup() {
  local p
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  e2e_cleanup
}
trap cleanup EXIT

# show_blocks X Y W H [RRGGBB]: starts tintora_blocks and waits until it is on the screen.
show_blocks() {
  local log
  log=$(mktemp -p "$E2E_TMP")
  "$TINTORA_TOOLS/tintora_blocks" "$@" >"$log" 2>/dev/null &
  PIDS+=($!)
  for _ in $(seq 100); do grep -q ready "$log" && return 0; sleep 0.1; done
  e2e_fail "tintora_blocks $* did not appear"
}

stop_server() {
  local p
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  PIDS=()
  kill "$E2E_XVFB_PID" 2>/dev/null || true
  wait "$E2E_XVFB_PID" 2>/dev/null || true
  E2E_XVFB_PID=""
  rm -f "$E2E_TMP/displayfd"
}

expect() {  # expect EXPECTED WHAT COMMAND...
  local want=$1 what=$2 got
  shift 2
  got=$("$@") || e2e_fail "$what: $got"
  [ "$got" = "$want" ] || e2e_fail "$what: got '$got', expected '$want'"
}

# Depth 24, with and without shared memory; the pattern must come back exactly, at any scale.
for server in shm noshm; do
  if [ $server = shm ]; then e2e_start_xvfb 1920x1080x24 -noreset; else e2e_start_xvfb 1920x1080x24 -noreset -extension MIT-SHM; fi
  xsetroot -solid "#336699"
  show_blocks 40 40 900 700
  show_blocks 1500 900 420 180
  expect "ok 1920x1080" "pattern, early read ($server)" "$CAPTURE" --early pattern 40 40 900 700
  expect "ok 1920x1080" "pattern at the bottom-right corner, early read ($server)" \
    "$CAPTURE" --early pattern 1500 900 420 180
  for scale in 1 2 1.5; do
    expect "ok 1920x1080" "pattern ($server, scale $scale)" env QT_SCALE_FACTOR=$scale "$CAPTURE" pattern 40 40 900 700
    expect "ok 1920x1080" "pattern at the bottom-right corner ($server, scale $scale)" \
      env QT_SCALE_FACTOR=$scale "$CAPTURE" pattern 1500 900 420 180
    expect "336699" "root window ($server, scale $scale)" env QT_SCALE_FACTOR=$scale "$CAPTURE" pixel 1200 200
  done
  stop_server
done

# A 3840 x 2160 screen (several GetImage strips without shared memory).
for server in shm noshm; do
  if [ $server = shm ]; then e2e_start_xvfb 3840x2160x24 -noreset; else e2e_start_xvfb 3840x2160x24 -noreset -extension MIT-SHM; fi
  show_blocks 2000 1500 1800 600
  expect "ok 3840x2160" "large screen ($server)" "$CAPTURE" pattern 2000 1500 1800 600
  expect "ok 3840x2160" "large screen, early read ($server)" "$CAPTURE" --early pattern 2000 1500 1800 600
  stop_server
done

# Strips (the early read; every read where the server has no shared memory): no drawing of
# another client may land between them. tintora_flash fills the whole screen black and white in
# turn, one request per fill.
for server in shm noshm; do
  if [ $server = shm ]; then e2e_start_xvfb 1920x1080x24 -noreset; else e2e_start_xvfb 1920x1080x24 -noreset -extension MIT-SHM; fi
  flash_log=$(mktemp -p "$E2E_TMP")
  "$TINTORA_TOOLS/tintora_flash" >"$flash_log" 2>&1 &
  PIDS+=($!)
  for _ in $(seq 100); do grep -q ready "$flash_log" && break; sleep 0.1; done
  grep -q ready "$flash_log" || e2e_fail "tintora_flash did not start: $(cat "$flash_log")"
  reads=("--early uniform")
  [ $server = noshm ] && reads+=("uniform")
  for read in "${reads[@]}"; do
    for i in 1 2 3 4 5; do
      # shellcheck disable=SC2086
      got=$("$CAPTURE" $read) || e2e_fail "$read while the screen changes ($server, try $i): $got"
      case $got in "uniform 000000" | "uniform FFFFFF") ;; *) e2e_fail "$read while the screen changes ($server, try $i): $got" ;; esac
    done
  done
  stop_server
done

# A 1366 x 768 monitor at scale 1.5, alone and as two side by side: Qt's logical size (910.67,
# rounded) multiplied back would give 1367 pixels per monitor; the desktop rectangle and the
# snapshot must be the monitors' device pixels exactly, the right-hand monitor included.
e2e_start_xvfb 1366x768x24 -noreset
show_blocks 0 0 1366 768
expect "ok 1366x768" "one 1366 x 768 monitor at scale 1.5" env QT_SCALE_FACTOR=1.5 "$CAPTURE" pattern 0 0 1366 768
stop_server
e2e_start_xvfb 2732x768x24 -noreset
# The left monitor takes over the server's one output (and so replaces its automatic monitor).
xrandr --setmonitor LEFT 1366/361x768/203+0+0 screen >/dev/null
xrandr --setmonitor RIGHT 1366/361x768/203+1366+0 none >/dev/null
[ "$(xrandr --listmonitors | head -n1)" = "Monitors: 2" ] || e2e_fail "could not lay out two monitors: $(xrandr --listmonitors)"
show_blocks 0 0 2732 768
expect "ok 2732x768" "two 1366 x 768 monitors at scale 1.5" env QT_SCALE_FACTOR=1.5 "$CAPTURE" pattern 0 0 2732 768
stop_server

# Depth 16: five bits of red and blue, six of green; full and zero channels come back exactly.
e2e_start_xvfb 1280x1024x16 -noreset
xsetroot -solid "#0000FF"
show_blocks 0 0 100 100 FF0000
show_blocks 100 0 100 100 00FF00
show_blocks 200 0 100 100 FFFFFF
show_blocks 300 0 100 100 000000
expect "FF0000" "red at depth 16" "$CAPTURE" pixel 50 50
expect "00FF00" "green at depth 16" "$CAPTURE" pixel 150 50
expect "FFFFFF" "white at depth 16" "$CAPTURE" pixel 250 50
expect "000000" "black at depth 16" "$CAPTURE" pixel 350 50
expect "0000FF" "blue root at depth 16" "$CAPTURE" pixel 800 800
stop_server
echo "screen capture: ok"
