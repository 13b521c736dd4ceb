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
# INTERFACES (comma-separated) as the restricted interfaces it may use: D-Bus interfaces (with
# dots: org.kde.KWin.ScreenShot2) under X-KDE-DBUS-Restricted-Interfaces, Wayland interfaces
# (org_kde_kwin_fake_input) under X-KDE-Wayland-Interfaces.
kw_entry() {
  local dbus=() wayland=() i
  IFS=, read -r -a list <<<"$3"
  for i in "${list[@]}"; do
    case $i in
      *.*) dbus+=("$i") ;;
      ?*) wayland+=("$i") ;;
    esac
  done
  {
    printf '[Desktop Entry]\nType=Application\nName=%s\nExec=%s\nNoDisplay=true\n' "$1" "$2"
    [ ${#dbus[@]} -eq 0 ] || (IFS=,; echo "X-KDE-DBUS-Restricted-Interfaces=${dbus[*]}")
    [ ${#wayland[@]} -eq 0 ] || (IFS=,; echo "X-KDE-Wayland-Interfaces=${wayland[*]}")
  } >"$KW_DIR/share/applications/$1.desktop"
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

# kw_wait WHAT SECONDS COMMAND...: until COMMAND succeeds; after SECONDS the test fails through
# KW_FAIL (a script's own failure function, which adds what it knows) or e2e_fail.
kw_wait() {
  local what=$1 seconds=$2
  shift 2
  local end=$((SECONDS + seconds))
  while [ $SECONDS -lt "$end" ]; do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  "${KW_FAIL:-e2e_fail}" "$what (after ${seconds}s)"
}

kw_has_name() {
  kw_run gdbus call --session --timeout 2 --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true
}

# kw_start SCALE [--outputs N] [--size WxH]: KWin with N virtual outputs (default 1) of W x H
# logical pixels each (default 1280 x 800) at SCALE, side by side; sets KW_OUTPUTS (one "X Y W H" line per output, logical
# pixels), KW_WIDTH and KW_HEIGHT (the layout's size). A KWin script reports the windows (see
# kw_windows); the test tools' entries must be in place before (kw_entry).
kw_start() {
  local scale=$1 outputs=1 width=1280 height=800
  shift
  while [ $# -gt 0 ]; do
    case $1 in
      --outputs) outputs=$2; shift ;;
      --size) width=${2%x*} height=${2#*x}; shift ;;
      *) e2e_fail "kw_start: unknown option $1" ;;
    esac
    shift
  done
  # The window script's print() reaches KWin's log only with scripting's debug messages on.
  kw_spawn "$KW_DIR/kwin.log" env QT_LOGGING_RULES="kwin_scripting.debug=true" \
    dbus-run-session --config-file="$KW_DIR/bus.conf" -- "$KW_DIR/bin/kwin_wayland" --virtual \
    --width "$width" --height "$height" --scale "$scale" --output-count "$outputs" \
    --socket "$KW_SOCKET" --no-lockscreen --no-global-shortcuts --no-kactivities
  kw_wait "KWin did not start: $(tail -5 "$KW_DIR/kwin.log" 2>/dev/null)" 30 test -S "$KW_DIR/run/$KW_SOCKET"
  KW_ENV+=(WAYLAND_DISPLAY="$KW_SOCKET")
  kw_wait "KWin's screenshot service did not appear" 20 kw_has_name org.kde.KWin.ScreenShot2
  KW_OUTPUTS=$(for i in $(seq 0 $((outputs - 1))); do echo "$((i * width)) 0 $width $height"; done)
  KW_WIDTH=$((outputs * width)) KW_HEIGHT=$height
  kw_watch_windows
}

# kw_watch_windows: a KWin script that writes a line to KWin's log for every window shown, gone or
# given the focus: "tintora-window added|removed|active ID PID FULLSCREEN X Y W H CAPTION" (logical
# pixels).
kw_watch_windows() {
  cat >"$KW_DIR/windows.js" <<'EOF2'
function report(w, what) {
    var g = w.frameGeometry;
    print("tintora-window " + what + " " + w.internalId + " " + w.pid + " " + (w.fullScreen ? 1 : 0) + " " +
          g.x + " " + g.y + " " + g.width + " " + g.height + " " + w.caption);
}
workspace.clientList().forEach(function (w) { report(w, "added"); });
workspace.clientAdded.connect(function (w) { report(w, "added"); });
workspace.clientRemoved.connect(function (w) { report(w, "removed"); });
workspace.clientActivated.connect(function (w) { if (w) report(w, "active"); });
EOF2
  kw_run gdbus call --session --dest org.kde.KWin --object-path /Scripting \
    --method org.kde.kwin.Scripting.loadScript "$KW_DIR/windows.js" tintora-windows >/dev/null ||
    e2e_fail "KWin did not load the window script"
  kw_run gdbus call --session --dest org.kde.KWin --object-path /Scripting \
    --method org.kde.kwin.Scripting.start >/dev/null || e2e_fail "KWin did not start the window script"
}

# kw_windows: the windows shown now, one line each: "PID FULLSCREEN X Y W H CAPTION", the focused
# one marked with a "*" before its PID. (A window's geometry is the one it had when it appeared.)
kw_windows() {
  grep -a '^js: tintora-window ' "$KW_DIR/kwin.log" | cut -d' ' -f3- | awk '
    { key = $2; sub(/ <[0-9]+>$/, "") }  # KWin numbers windows of the same caption: "Tintora <2>"
    $1 == "added" { line[key] = substr($0, length($1 $2) + 3); order[++n] = key }
    $1 == "removed" { delete line[key]; if (active == key) active = "" }
    $1 == "active" { active = key }
    END { for (i = 1; i <= n; i++) { k = order[i]; if (k in line) { print (k == active ? "*" : "") line[k]; delete line[k] } } }'
}

# kw_surfaces CAPTION: how many windows called CAPTION cover an output exactly, full-screen.
kw_surfaces() {
  kw_windows | awk -v caption="$1" -v outputs="$KW_OUTPUTS" '
    BEGIN { n = split(outputs, lines, "\n"); for (i = 1; i <= n; i++) rects[lines[i]] = 1 }
    { sub(/^\*/, "", $1); t = $7; for (i = 8; i <= NF; i++) t = t " " $i }
    t == caption && $2 == 1 && (($3 " " $4 " " $5 " " $6) in rects) { c++ }
    END { print c + 0 }'
}

# kw_focused CAPTION: true when the focused window is called CAPTION.
kw_focused() {
  kw_windows | awk -v caption="$1" '/^\*/ { t = $7; for (i = 8; i <= NF; i++) t = t " " $i; f = (t == caption) } END { exit !f }'
}

# kw_prepare_input: the input tool (tests/tools/wlinput.cpp, through KWin's fake input) copied into
# the session's folder with an entry of its own that lists fake input; before kw_start.
kw_prepare_input() {
  cp "$TINTORA_TOOLS/tintora_wlinput" "$KW_DIR/bin/"
  kw_entry tintora-input "$KW_DIR/bin/tintora_wlinput" org_kde_kwin_fake_input
}

# kw_input_start: the input tool, one process for the whole session, fed through a pipe.
kw_input_start() {
  mkfifo "$KW_DIR/input.fifo"
  setsid env -i "${KW_ENV[@]}" "$KW_DIR/bin/tintora_wlinput" "$KW_WIDTH" "$KW_HEIGHT" \
    <"$KW_DIR/input.fifo" >"$KW_DIR/input.log" 2>&1 &
  KW_PIDS+=($!)
  exec 7>"$KW_DIR/input.fifo"
  kw_wait "the input tool did not start: $(cat "$KW_DIR/input.log")" 10 grep -q ready "$KW_DIR/input.log"
  KW_INPUT_DONE=0
}

kw_input_answers() { [ "$(grep -c -E '^(ok|error)' "$KW_DIR/input.log")" -ge "$1" ]; }

# kw_input COMMAND: one input command (see tests/tools/wlinput.cpp), done when this returns.
kw_input() {
  echo "$*" >&7
  KW_INPUT_DONE=$((KW_INPUT_DONE + 1))
  kw_wait "the input tool did not answer '$*'" 10 kw_input_answers "$KW_INPUT_DONE"
  local answer
  answer=$(grep -E '^(ok|error)' "$KW_DIR/input.log" | sed -n "${KW_INPUT_DONE}p")
  [ "$answer" = ok ] || e2e_fail "input '$*': $answer"
}

# kw_portal_start: the desktop portal with KDE's backend (xdg-desktop-portal-kde), which KWin
# serves through the backend's installed entry. The backend builds its screenshot dialog even for
# a request that shows none, on a base type from Plasma's workspace components
# (org.kde.plasma.workspace.dialogs, in plasma-workspace with most of the Plasma desktop behind
# it), and crashes where that is missing: a stand-in with the properties and signals the dialog
# uses, never shown, takes its place.
kw_portal_start() {
  local backend
  backend=$(compgen -G "/usr/lib/*/libexec/xdg-desktop-portal-kde" | head -n1) ||
    e2e_fail "missing for the KWin portal tests: xdg-desktop-portal-kde (run scripts/deps.sh test)"
  [ -x /usr/libexec/xdg-desktop-portal ] || e2e_fail "missing for the KWin portal tests: xdg-desktop-portal"
  cp /usr/share/xdg-desktop-portal/portals/kde.portal "$KW_DIR/portals/"
  local qml="$KW_DIR/qml/org/kde/plasma/workspace/dialogs"
  mkdir -p "$qml"
  printf 'module org.kde.plasma.workspace.dialogs\nSystemDialog 1.0 SystemDialog.qml\n' >"$qml/qmldir"
  cat >"$qml/SystemDialog.qml" <<'EOF2'
import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15 as QQC2

Window {
    id: root
    property string iconName
    property string mainText
    property string subtitle
    property bool acceptable: true
    property int standardButtons
    property list<QtObject> actions
    default property alias content: holder.data
    property alias dialogButtonBox: buttons
    signal accept()
    signal reject()
    function present() { }
    visible: false
    Item { id: holder }
    QQC2.DialogButtonBox { id: buttons; standardButtons: root.standardButtons }
}
EOF2
  kw_spawn "$KW_DIR/portal-kde.log" env QML2_IMPORT_PATH="$KW_DIR/qml" "$backend"
  kw_wait "KDE's portal backend did not start" 20 \
    kw_has_name org.freedesktop.impl.portal.desktop.kde
  kw_spawn "$KW_DIR/portal.log" /usr/libexec/xdg-desktop-portal --replace
  kw_wait "the desktop portal did not start" 20 kw_has_name org.freedesktop.portal.Desktop
}

kw_cleanup() {
  local pid
  { exec 7>&-; } 2>/dev/null || true  # (a redirection on exec itself would stay for the whole script)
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
