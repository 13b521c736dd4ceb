# A private headless KDE Plasma compositor for the end-to-end tests (sourced, not run): KWin 5.27
# with its virtual backend inside its own D-Bus session. A private XDG_DESKTOP_PORTAL_DIR keeps every
# portal backend off this bus.
#
# Debian's /usr/bin/kwin_wayland carries a file capability (for real-time scheduling) that a
# container refuses to execute ("Operation not permitted"); a plain copy of the binary runs.
# KWin serves its restricted interfaces (the screenshot service, fake input) only to programs whose
# desktop entry, found by the absolute path of the executable, lists them: the programs under test
# run from copies in the session's folder, each with an entry of its own (kw_entry).
source "$TINTORA_SOURCE/tests/e2e/lib.sh" || exit 1

KW_DIR=""     # the session's folder: home, runtime folder, desktop entries, portals, copies
KW_PIDS=()    # process-group leaders started here
KW_ENV=()     # the environment of every process of the session
KW_SOCKET=tintora-kwin

kw_require_tools() {
  local missing=() tool
  for tool in kwin_wayland dbus-run-session dbus-daemon gdbus setsid; do
    command -v "$tool" >/dev/null 2>&1 || [ -x "$tool" ] || missing+=("$tool")
  done
  [ ${#missing[@]} -eq 0 ] || e2e_fail "missing for the KWin tests: ${missing[*]} (run scripts/deps.sh test)"
}

# kw_entry NAME EXECUTABLE INTERFACES: a desktop entry for EXECUTABLE (an absolute path) that lists
# INTERFACES (comma-separated) as the restricted D-Bus interfaces it may use.
kw_entry() {
  printf '[Desktop Entry]\nType=Application\nName=%s\nExec=%s\nNoDisplay=true\nX-KDE-DBUS-Restricted-Interfaces=%s\n' \
    "$1" "$2" "$3" >"$KW_DIR/share/applications/$1.desktop"
}

# kw_prepare: the session's folder, with a copy of the compositor; desktop entries go in before
# kw_start.
kw_prepare() {
  kw_require_tools
  E2E_TMP=${E2E_TMP:-$(mktemp -d)}
  KW_DIR="$E2E_TMP/kwin"
  rm -rf "$KW_DIR"
  mkdir -p "$KW_DIR"/{home/Pictures,run,bin,share/applications,portals,dbus-services}
  chmod 700 "$KW_DIR/run"
  cp "$(command -v kwin_wayland)" "$KW_DIR/bin/kwin_wayland"
  cat >"$KW_DIR/bus.conf" <<EOF2
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$KW_DIR/run/bus</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$KW_DIR/dbus-services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF2
  KW_ENV=(HOME="$KW_DIR/home" XDG_RUNTIME_DIR="$KW_DIR/run" XDG_CONFIG_HOME="$KW_DIR/home/.config"
    XDG_CACHE_HOME="$KW_DIR/home/.cache" XDG_DATA_HOME="$KW_DIR/home/.local/share"
    XDG_DATA_DIRS="$KW_DIR/share:/usr/share" PATH="/usr/local/bin:/usr/bin:/bin" LANG=C.UTF-8
    XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=wayland KDE_FULL_SESSION=true
    DBUS_SESSION_BUS_ADDRESS="unix:path=$KW_DIR/run/bus" XDG_DESKTOP_PORTAL_DIR="$KW_DIR/portals"
    QT_QPA_PLATFORM=wayland)
}

# kw_spawn LOG COMMAND...: COMMAND in the background in the session, in a process group of its
# own; sets KW_LAST_PID.
kw_spawn() {
  local log=$1
  shift
  setsid env -i "${KW_ENV[@]}" "$@" >"$log" 2>&1 </dev/null &
  KW_LAST_PID=$!
  KW_PIDS+=("$KW_LAST_PID")
}

kw_run() { env -i "${KW_ENV[@]}" "$@"; }

kw_wait() {  # kw_wait WHAT SECONDS COMMAND...
  local what=$1 seconds=$2
  shift 2
  local end=$((SECONDS + seconds))
  while [ $SECONDS -lt "$end" ]; do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  e2e_fail "$what (after ${seconds}s)"
}

kw_has_name() {
  kw_run gdbus call --session --timeout 2 --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true
}

# kw_start SCALE [--outputs N]: KWin with N virtual outputs (default 1) of 1280 x 800 logical
# pixels each at SCALE, side by side.
kw_start() {
  local scale=$1 outputs=1
  shift
  while [ $# -gt 0 ]; do
    case $1 in
      --outputs) outputs=$2; shift ;;
      *) e2e_fail "kw_start: unknown option $1" ;;
    esac
    shift
  done
  kw_spawn "$KW_DIR/kwin.log" dbus-run-session --config-file="$KW_DIR/bus.conf" -- \
    "$KW_DIR/bin/kwin_wayland" --virtual --width 1280 --height 800 --scale "$scale" --output-count "$outputs" \
    --socket "$KW_SOCKET" --no-lockscreen --no-global-shortcuts --no-kactivities
  kw_wait "KWin did not start: $(tail -5 "$KW_DIR/kwin.log" 2>/dev/null)" 30 test -S "$KW_DIR/run/$KW_SOCKET"
  KW_ENV+=(WAYLAND_DISPLAY="$KW_SOCKET")
  kw_wait "KWin's screenshot service did not appear" 20 kw_has_name org.kde.KWin.ScreenShot2
}

kw_cleanup() {
  local pid
  for pid in "${KW_PIDS[@]}"; do kill -TERM -- "-$pid" 2>/dev/null || true; done
  for _ in $(seq 40); do
    local alive=0
    for pid in "${KW_PIDS[@]}"; do kill -0 -- "-$pid" 2>/dev/null && alive=1; done
    [ $alive = 0 ] && break
    sleep 0.05
  done
  for pid in "${KW_PIDS[@]}"; do kill -KILL -- "-$pid" 2>/dev/null || true; done
  KW_PIDS=()
}

kw_stop() {
  kw_cleanup
  rm -rf "$KW_DIR"
  KW_DIR=""
}

trap 'kw_cleanup; e2e_cleanup' EXIT
