#!/usr/bin/env bash
# Installs the Debian packages Tintora needs, only those that are missing.
#   scripts/deps.sh run    what building and starting the program needs
#   scripts/deps.sh test   what building and running every test and benchmark needs
set -euo pipefail

run_pkgs=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
          libgl-dev libxkbcommon-dev libxcb1-dev libxcb-shm0-dev libxcb-randr0-dev libxcb-damage0-dev libxcb-xtest0-dev libfontconfig-dev qt6-wayland
          libwayland-dev libwayland-bin liblcms2-dev
          qt6-l10n-tools qt6-translations-l10n
          fonts-liberation fonts-dejavu-core xdg-utils xvfb xauth xdotool x11-utils)
# The Wayland end-to-end tests and benchmark: headless compositors (sway; KWin with its desktop
# entry lookup; GNOME Shell with its portal and remote-desktop input through python3-gi) in their
# own D-Bus sessions with PipeWire and the desktop portal, screenshots, the clipboard, and the
# virtual input tool's build (wayland-client, wayland-scanner, xkbcommon with its key maps, KWin's
# fake input protocol from plasma-wayland-protocols); KDE's portal backend with the Qt 5 Wayland
# platform and the QML modules its screenshot dialog is built from.
wayland_test_pkgs=(sway xdg-desktop-portal xdg-desktop-portal-wlr gnome-shell xdg-desktop-portal-gnome python3-gi python3-dbus
                   pipewire dbus dbus-daemon util-linux grim
                   wl-clipboard libglib2.0-bin libwayland-dev libwayland-bin libxkbcommon-dev xkb-data
                   kwin-wayland libkf5service-bin plasma-wayland-protocols
                   xdg-desktop-portal-kde qtwayland5 qml-module-qtquick2 qml-module-qtquick-window2
                   qml-module-qtquick-layouts qml-module-qtquick-controls2 qml-module-org-kde-kirigami2)
# The package checks need hardening-check (devscripts), groff and man for the manual page, and git
# for the last commit's time (reproducible packages).
test_pkgs=("${run_pkgs[@]}" ccache libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
           xclip x11-xserver-utils python3 icc-profiles-free
           desktop-file-utils appstream dpkg-dev lintian
           devscripts groff-base man-db git
           dbus-daemon at-spi2-core python3-pyatspi
           "${wayland_test_pkgs[@]}")

case "${1:-test}" in
  run) wanted=("${run_pkgs[@]}") ;;
  test) wanted=("${test_pkgs[@]}") ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
