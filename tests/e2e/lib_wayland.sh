# A private headless Wayland desktop for the end-to-end tests (sourced, not run): sway with the
# headless backend and the pixman renderer inside its own D-Bus session, with PipeWire, the desktop
# portal and its wlroots backend. The compositor refuses to run as root, so everything in the
# session runs as the unprivileged user "nobody" with its own runtime folder; the programs under
# test are copied where that user can read them.
#
# The wlroots portal backend always writes its screenshot to /tmp/out.png: tests using this file
# must not run at the same time (CTest gives them one resource lock).
source "$TINTORA_SOURCE/tests/e2e/lib.sh" || exit 1

WL_UID=65534
WL_GID=65534
WL_DIR=""        # the session's folder: home, runtime folder, configuration, logs, copies
WL_PIDS=()       # process-group leaders started here, each in a session of its own
WL_ENV=()        # the environment of every process of the session
WL_WIDTH=""      # the output layout in logical pixels, known after wl_start
WL_HEIGHT=""
WL_INPUT_PID=""
WL_INPUT_DONE=0  # commands answered by the input tool so far
WL_PORTAL_SHOT=/tmp/out.png

# The programs the session needs; a missing one fails the test (scripts/deps.sh test installs them).
wl_require_tools() {
  local missing=() tool
  for tool in sway swaymsg grim wl-paste wl-copy dbus-run-session dbus-daemon gdbus setpriv setsid \
    pipewire python3 /usr/libexec/xdg-desktop-portal /usr/libexec/xdg-desktop-portal-wlr; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
  done
  [ -e /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so ] ||
    compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so" >/dev/null || missing+=("qt6-wayland")
  [ ${#missing[@]} -eq 0 ] || e2e_fail "missing for the Wayland tests: ${missing[*]} (run scripts/deps.sh test)"
  [ "$(id -u)" -eq 0 ] || e2e_fail "the Wayland tests start the compositor as an unprivileged user and need root for that"
}

# wl_user COMMAND...: runs COMMAND as the session's user with the session's environment.
wl_user() {
  setpriv --reuid="$WL_UID" --regid="$WL_GID" --clear-groups -- env -i "${WL_ENV[@]}" "$@"
}

# wl_spawn LOG COMMAND...: starts COMMAND in the background as the session's user, in a process
# group of its own (ended with all its children on exit); prints nothing, sets WL_LAST_PID.
wl_spawn() {
  local log=$1
  shift
  setsid setpriv --reuid="$WL_UID" --regid="$WL_GID" --clear-groups -- env -i "${WL_ENV[@]}" "$@" \
    >"$log" 2>&1 </dev/null &
  WL_LAST_PID=$!
  WL_PIDS+=("$WL_LAST_PID")
}

# wl_wait WHAT SECONDS COMMAND...: polls COMMAND every 50 ms until it succeeds, or fails the test.
wl_wait() {
  local what=$1 seconds=$2
  shift 2
  local end=$((SECONDS + seconds))
  while [ $SECONDS -lt "$end" ]; do
    "$@" >/dev/null && return 0
    sleep 0.05
  done
  e2e_fail "$what (after ${seconds}s)"
}

wl_has_name() {  # wl_has_name BUS-NAME: true when someone owns the name on the session bus
  wl_user gdbus call --session --timeout 2 --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true
}

# wl_start SCALE [--no-portal] [--no-access] [--mode WxH] [--transform DEGREES]
#          [--second-output WxH [--second-scale S]]: starts the session with one output HEADLESS-1
# of WxH device pixels (default 1920x1200) at SCALE, turned by DEGREES (90, 180, 270), and with
# --second-output a second one, HEADLESS-2, at SCALE (or S) to its right; unless --no-portal,
# PipeWire and the portal (with --no-access without the stand-in for the Access backend, so that
# the portal offers no Screenshot interface, as on a plain wlroots desktop).
wl_start() {
  local scale=$1 portal=1 access=1 mode=1920x1200 second="" second_scale="" transform=normal
  shift
  while [ $# -gt 0 ]; do
    case $1 in
      --no-portal) portal=0 ;;
      --no-access) access=0 ;;
      --mode) mode=$2; shift ;;
      --transform) transform=$2; shift ;;
      --second-output) second=$2; shift ;;
      --second-scale) second_scale=$2; shift ;;
      *) e2e_fail "wl_start: unknown option $1" ;;
    esac
    shift
  done
  wl_require_tools
  E2E_TMP=${E2E_TMP:-$(mktemp -d)}
  chmod 755 "$E2E_TMP"
  WL_DIR="$E2E_TMP/wl"
  mkdir -p "$WL_DIR"/{home,run,portals,path,bin,dbus-services}
  chmod 700 "$WL_DIR/run"
  [ -z "${TINTORA_BIN:-}" ] || cp "$TINTORA_BIN" "$WL_DIR/bin/tintora"
  cp "$TINTORA_TOOLS/tintora_wlpattern" "$TINTORA_TOOLS/tintora_wlinput" "$WL_DIR/bin/"
  # The portal offers its Screenshot interface only when some backend also declares the Access
  # interface (on a full desktop the GTK backend does); this declaration stands in for it.
  cp /usr/share/xdg-desktop-portal/portals/wlr.portal "$WL_DIR/portals/"
  [ "$access" = 0 ] ||
    printf '[portal]\nDBusName=org.freedesktop.impl.portal.desktop.wlr\nInterfaces=org.freedesktop.impl.portal.Access;\nUseIn=sway;\n' \
      >"$WL_DIR/portals/access.portal"
  cat >"$WL_DIR/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$WL_DIR/run/bus</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$WL_DIR/dbus-services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
  cat >"$WL_DIR/sway.conf" <<EOF
xwayland disable
output HEADLESS-1 mode $mode scale $scale transform $transform position 0 0
default_border none
default_floating_border none
focus_follows_mouse no
workspace 1 output HEADLESS-1
for_window [title="^Tintora\$"] floating enable, move position 0 0
EOF
  if [ -n "$second" ]; then
    # Right of the first output's logical width (its height when it is turned by a quarter).
    local across=${mode%x*}
    case $transform in 90|270) across=${mode#*x} ;; esac
    echo "output HEADLESS-2 mode $second scale ${second_scale:-$scale} position $(awk -v w="$across" -v s="$scale" 'BEGIN { printf "%d", w / s }') 0" \
      >>"$WL_DIR/sway.conf"
  fi
  chown -R "$WL_UID:$WL_GID" "$WL_DIR"
  rm -f "$WL_PORTAL_SHOT"

  WL_ENV=(HOME="$WL_DIR/home" XDG_RUNTIME_DIR="$WL_DIR/run" XDG_CONFIG_HOME="$WL_DIR/home/.config"
    XDG_CACHE_HOME="$WL_DIR/home/.cache" PATH="$WL_DIR/path:/usr/local/bin:/usr/bin:/bin"
    LANG=C.UTF-8 XDG_CURRENT_DESKTOP=sway XDG_SESSION_TYPE=wayland
    DBUS_SESSION_BUS_ADDRESS="unix:path=$WL_DIR/run/bus" XDG_DESKTOP_PORTAL_DIR="$WL_DIR/portals"
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS=$([ -n "$second" ] && echo 2 || echo 1))
  wl_spawn "$WL_DIR/sway.log" dbus-run-session --config-file="$WL_DIR/bus.conf" -- sway -c "$WL_DIR/sway.conf"
  wl_wait "the compositor did not start (see its log below)" 30 wl_find_sockets || { cat "$WL_DIR/sway.log" >&2; exit 1; }
  WL_ENV+=(WAYLAND_DISPLAY="$WL_DISPLAY" SWAYSOCK="$WL_SWAYSOCK")
  WL_OUTPUT_COUNT=$([ -n "$second" ] && echo 2 || echo 1)
  wl_wait "the compositor does not answer" 20 wl_read_layout

  if [ "$portal" = 1 ]; then
    wl_spawn "$WL_DIR/pipewire.log" pipewire
    wl_wait "PipeWire did not start" 20 test -S "$WL_DIR/run/pipewire-0"
    wl_spawn "$WL_DIR/portal-wlr.log" /usr/libexec/xdg-desktop-portal-wlr
    wl_wait "the wlroots portal backend did not start" 20 wl_has_name org.freedesktop.impl.portal.desktop.wlr
    wl_spawn "$WL_DIR/portal.log" /usr/libexec/xdg-desktop-portal --replace
    wl_wait "the desktop portal did not start" 20 wl_has_name org.freedesktop.portal.Desktop
  fi
}

wl_find_sockets() {
  local s
  WL_DISPLAY="" WL_SWAYSOCK=""
  for s in "$WL_DIR"/run/wayland-*; do
    [ -S "$s" ] && WL_DISPLAY=$(basename "$s")
  done
  for s in "$WL_DIR"/run/sway-ipc.*.sock; do
    [ -S "$s" ] && WL_SWAYSOCK=$s
  done
  [ -n "$WL_DISPLAY" ] && [ -n "$WL_SWAYSOCK" ]
}

# Sets WL_WIDTH and WL_HEIGHT (the output layout's size) and WL_OUTPUTS (one "X Y W H" line per
# output), logical pixels, once the compositor has all its outputs.
wl_read_layout() {
  WL_OUTPUTS=$(wl_user timeout 5 swaymsg -r -t get_outputs 2>/dev/null | python3 -c '
import json, sys
for o in json.load(sys.stdin):
    if o.get("active"):
        r = o["rect"]
        print(r["x"], r["y"], r["width"], r["height"])') || return 1
  [ "$(grep -c . <<<"$WL_OUTPUTS")" -eq "$WL_OUTPUT_COUNT" ] || return 1
  read -r WL_WIDTH WL_HEIGHT < <(awk '{ if ($1 + $3 > w) w = $1 + $3; if ($2 + $4 > h) h = $2 + $4 } END { print w, h }' <<<"$WL_OUTPUTS")
  [ -n "$WL_HEIGHT" ]
}

# wl_surfaces_of PID: how many windows of PID cover an output exactly (the picker's surfaces).
wl_surfaces_of() {
  wl_windows | awk -v pid="$1" -v outputs="$WL_OUTPUTS" '
    BEGIN { n = split(outputs, lines, "\n"); for (i = 1; i <= n; i++) rects[lines[i]] = 1 }
    $1 == pid && (($3 " " $4 " " $5 " " $6) in rects) { c++ }
    END { print c + 0 }'
}

# wl_windows: one line per window on the compositor: PID FULLSCREEN X Y W H TITLE (logical pixels).
wl_windows() {
  wl_user timeout 5 swaymsg -r -t get_tree 2>/dev/null | python3 -c '
import json, sys
def walk(n):
    if n.get("pid") is not None and n.get("type") in ("con", "floating_con"):
        r = n["rect"]
        print(n["pid"], n.get("fullscreen_mode", 0), r["x"], r["y"], r["width"], r["height"], n.get("name") or "")
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))'
}

# wl_pattern_start [OUTPUT]: shows the pattern window over the whole output (default: the
# focused one) and waits until it is drawn; the focus stays on that output.
wl_pattern_start() {
  local log="$WL_DIR/pattern-${1:-focused}.log"
  [ -z "${1:-}" ] || wl_user timeout 5 swaymsg focus output "$1" >/dev/null || e2e_fail "no output $1"
  wl_spawn "$log" env QT_QPA_PLATFORM=wayland "$WL_DIR/bin/tintora_wlpattern"
  wl_wait "the pattern window did not appear" 20 grep -q ready "$log"
}

# wl_input_start: one virtual pointer and keyboard for the whole test, fed through a pipe.
wl_input_start() {
  mkfifo "$WL_DIR/input.fifo"
  chown "$WL_UID:$WL_GID" "$WL_DIR/input.fifo"
  setsid setpriv --reuid="$WL_UID" --regid="$WL_GID" --clear-groups -- env -i "${WL_ENV[@]}" \
    "$WL_DIR/bin/tintora_wlinput" "$WL_WIDTH" "$WL_HEIGHT" <"$WL_DIR/input.fifo" >"$WL_DIR/input.log" 2>&1 &
  WL_INPUT_PID=$!
  WL_PIDS+=("$WL_INPUT_PID")
  exec 7>"$WL_DIR/input.fifo"
  wl_wait "the virtual input devices were not created: $(cat "$WL_DIR/input.log")" 10 grep -q ready "$WL_DIR/input.log"
  WL_INPUT_DONE=0
}

wl_input_answers() { [ "$(grep -c -E '^(ok|error)' "$WL_DIR/input.log")" -ge "$1" ]; }

# wl_input COMMAND: one input command (see tests/tools/wlinput.cpp), done when this returns.
wl_input() {
  echo "$*" >&7
  WL_INPUT_DONE=$((WL_INPUT_DONE + 1))
  wl_wait "the input tool did not answer '$*'" 10 wl_input_answers "$WL_INPUT_DONE"
  local answer
  answer=$(grep -E '^(ok|error)' "$WL_DIR/input.log" | sed -n "${WL_INPUT_DONE}p")
  [ "$answer" = ok ] || e2e_fail "input '$*': $answer"
}

# wl_move_device X Y: the pointer onto the middle of device pixel (X, Y) of the screenshot.
wl_move_device() {
  wl_input move "$(wl_logical "$1" "$WL_WIDTH")" "$(wl_logical "$2" "$WL_HEIGHT")"
}

# wl_logical DEVICE LAYOUT-SIZE: the logical coordinate of the middle of a device pixel, through
# the screenshot's real size (not an assumed scale).
wl_logical() {
  awk -v d="$1" -v l="$2" -v s="$WL_SHOT_SCALE" 'BEGIN { printf "%.4f", (d + 0.5) / s }'
}

# wl_grim FILE: a screenshot of the whole layout as PPM, as the portal's backend takes it; sets
# WL_SHOT_W, WL_SHOT_H and WL_SHOT_SCALE (device pixels per logical pixel).
wl_grim() {
  wl_user timeout 20 grim -t ppm "$1" || e2e_fail "grim could not take a screenshot"
  read -r WL_SHOT_W WL_SHOT_H < <(head -c 64 "$1" | python3 -c '
import sys
parts = sys.stdin.buffer.read().split()
print(int(parts[1]), int(parts[2]))')
  WL_SHOT_SCALE=$(awk -v w="$WL_SHOT_W" -v l="$WL_WIDTH" 'BEGIN { printf "%.6f", w / l }')
}

# wl_ppm_pixel FILE X Y: the "R,G,B" text of one pixel of a binary PPM file.
wl_ppm_pixel() {
  python3 - "$@" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
fields, pos = [], 0
while len(fields) < 4:
    while data[pos:pos + 1].isspace():
        pos += 1
    end = pos
    while not data[end:end + 1].isspace():
        end += 1
    fields.append(data[pos:end])
    pos = end
pos += 1
width = int(fields[1])
x, y = int(sys.argv[2]), int(sys.argv[3])
p = pos + 3 * (y * width + x)
print("%d,%d,%d" % tuple(data[p:p + 3]))
PY
}

wl_clipboard() { wl_user timeout 5 wl-paste --no-newline 2>/dev/null || true; }

wl_cleanup() {
  local pid
  { exec 7>&-; } 2>/dev/null || true  # (a redirection on exec itself would stay for the whole script)
  for pid in "${WL_PIDS[@]}"; do kill -TERM -- "-$pid" 2>/dev/null || true; done
  for _ in $(seq 40); do
    local alive=0
    for pid in "${WL_PIDS[@]}"; do kill -0 -- "-$pid" 2>/dev/null && alive=1; done
    [ $alive = 0 ] && break
    sleep 0.05
  done
  for pid in "${WL_PIDS[@]}"; do kill -KILL -- "-$pid" 2>/dev/null || true; done
  WL_PIDS=()
  rm -f "$WL_PORTAL_SHOT"
}

# wl_stop: ends the session (every process started here), leaving the test's folder.
wl_stop() {
  wl_cleanup
  rm -rf "$WL_DIR"
  WL_DIR=""
}

trap 'wl_cleanup; e2e_cleanup' EXIT
