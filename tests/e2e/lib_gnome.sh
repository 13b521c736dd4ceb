# A private headless GNOME Shell session for the end-to-end tests (sourced, not run): gnome-shell
# with its headless backend and virtual monitors, in its own D-Bus session (and a private system
# bus, which the shell needs), with PipeWire, the permission store, the desktop portal and its
# GNOME backend (found through a portal folder holding only GNOME's declaration). As with sway,
# everything runs as the unprivileged user "nobody" (lib_wayland.sh's helpers are reused). The
# desktop's settings live in a key file in the private home (GSettings' keyfile backend), which
# starts with every default and which the shell watches, so a test can change them (gnome_setting).
#
# Input comes through mutter's own remote-desktop D-Bus API (gnome_input.py): a remote-desktop
# session with a screen-cast stream of the first monitor, pointer positions in that monitor's
# logical pixels.
source "$TINTORA_SOURCE/tests/e2e/lib_wayland.sh" || exit 1

GN_INPUT_PID=""

gnome_require_tools() {
  local missing=() tool
  for tool in gnome-shell dbus-run-session dbus-daemon gdbus gsettings setpriv setsid pipewire python3 \
    /usr/libexec/xdg-desktop-portal /usr/libexec/xdg-desktop-portal-gnome /usr/libexec/xdg-permission-store; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
  done
  /usr/bin/python3 -c 'import gi; gi.require_version("Gio", "2.0")' 2>/dev/null || missing+=("python3-gi")
  [ ${#missing[@]} -eq 0 ] || e2e_fail "missing for the GNOME tests: ${missing[*]} (run scripts/deps.sh test)"
  [ "$(id -u)" -eq 0 ] || e2e_fail "the GNOME tests start the compositor as an unprivileged user and need root for that"
}

# gnome_bus_conf TYPE FILE SOCKET: a bus configuration that lets the session's user do anything.
gnome_bus_conf() {
  cat >"$2" <<EOF2
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>$1</type>
  <listen>unix:path=$3</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$WL_DIR/dbus-services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF2
}

# gnome_start [--monitor WxH]...: starts the session with one virtual monitor per --monitor
# (default one of 1920x1080), side by side.
gnome_start() {
  local monitors=()
  while [ $# -gt 0 ]; do
    case $1 in
      --monitor) monitors+=(--virtual-monitor "$2"); shift ;;
      *) e2e_fail "gnome_start: unknown option $1" ;;
    esac
    shift
  done
  [ ${#monitors[@]} -gt 0 ] || monitors=(--virtual-monitor 1920x1080)
  gnome_require_tools
  E2E_TMP=${E2E_TMP:-$(mktemp -d)}
  chmod 755 "$E2E_TMP"
  WL_DIR="$E2E_TMP/gn"
  mkdir -p "$WL_DIR"/{home,run,portals,bin,dbus-services}
  chmod 700 "$WL_DIR/run"
  [ -z "${TINTORA_BIN:-}" ] || cp "$TINTORA_BIN" "$WL_DIR/bin/tintora"
  cp "$TINTORA_TOOLS/tintora_wlpattern" "$WL_DIR/bin/"
  cp "$TINTORA_SOURCE/tests/e2e/gnome_input.py" "$WL_DIR/bin/"
  # The backend (screenshots) and the shell (the Access dialog, without which the portal offers
  # no Screenshot interface), and no other desktop's.
  cp /usr/share/xdg-desktop-portal/portals/gnome.portal /usr/share/xdg-desktop-portal/portals/gnome-shell.portal "$WL_DIR/portals/"
  gnome_bus_conf session "$WL_DIR/session.conf" "$WL_DIR/run/bus"
  gnome_bus_conf system "$WL_DIR/system.conf" "$WL_DIR/system_bus"
  chown -R "$WL_UID:$WL_GID" "$WL_DIR"

  WL_ENV=(HOME="$WL_DIR/home" XDG_RUNTIME_DIR="$WL_DIR/run" XDG_CONFIG_HOME="$WL_DIR/home/.config"
    XDG_DATA_HOME="$WL_DIR/home/.local/share" XDG_CACHE_HOME="$WL_DIR/home/.cache"
    PATH="/usr/local/bin:/usr/bin:/bin" LANG=C.UTF-8 XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland
    XDG_SESSION_DESKTOP=gnome GSETTINGS_BACKEND=keyfile NO_AT_BRIDGE=1
    DBUS_SESSION_BUS_ADDRESS="unix:path=$WL_DIR/run/bus" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$WL_DIR/system_bus"
    XDG_DESKTOP_PORTAL_DIR="$WL_DIR/portals" WAYLAND_DISPLAY=wayland-0)
  wl_spawn "$WL_DIR/system-bus.log" dbus-daemon --nofork --config-file="$WL_DIR/system.conf"
  wl_wait "the private system bus did not start" 10 test -S "$WL_DIR/system_bus"
  wl_spawn "$WL_DIR/shell.log" dbus-run-session --config-file="$WL_DIR/session.conf" -- \
    gnome-shell --headless --wayland --no-x11 --wayland-display=wayland-0 "${monitors[@]}"
  wl_wait "the compositor did not start (see its log below)" 30 test -S "$WL_DIR/run/wayland-0" ||
    { cat "$WL_DIR/shell.log" >&2; exit 1; }
  wl_wait "the shell does not answer on the session bus" 30 wl_has_name org.gnome.Mutter.RemoteDesktop
  wl_spawn "$WL_DIR/pipewire.log" pipewire
  wl_wait "PipeWire did not start" 20 test -S "$WL_DIR/run/pipewire-0"
  wl_spawn "$WL_DIR/permission-store.log" /usr/libexec/xdg-permission-store --replace
  wl_wait "the permission store did not start" 20 wl_has_name org.freedesktop.impl.portal.PermissionStore
  wl_spawn "$WL_DIR/portal-gnome.log" /usr/libexec/xdg-desktop-portal-gnome --replace
  wl_wait "the GNOME portal backend did not start" 20 wl_has_name org.freedesktop.impl.portal.desktop.gnome
  wl_spawn "$WL_DIR/portal.log" /usr/libexec/xdg-desktop-portal --replace
  wl_wait "the desktop portal did not start" 20 wl_has_name org.freedesktop.portal.Desktop
}

# gnome_setting SCHEMA KEY VALUE: changes a setting of the session (kept in the private home's
# settings key file, which the shell watches).
gnome_setting() {
  wl_user gsettings set "$1" "$2" "$3" || e2e_fail "could not set $1 $2"
}

# gnome_permission yes|no: stores the user's answer to screenshots for programs outside a sandbox.
gnome_permission() {
  wl_user gdbus call --session --dest org.freedesktop.impl.portal.PermissionStore \
    --object-path /org/freedesktop/impl/portal/PermissionStore \
    --method org.freedesktop.impl.portal.PermissionStore.SetPermission screenshot true screenshot '' "['$1']" \
    >/dev/null || e2e_fail "could not store the screenshot permission"
}
