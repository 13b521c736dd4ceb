#!/usr/bin/env bash
# Runs gnome_pick_bench (its path is the first argument) inside a private headless GNOME Shell
# session with one 1920 x 1080 monitor at scale 1, screenshots allowed beforehand; further
# arguments pass through. Started by the program itself; holds the compositor lock.
source "$TINTORA_SOURCE/tests/e2e/lib_gnome.sh" || exit 1
BENCH=$1
shift
exec 9>/tmp/tintora-compositor.lock
flock 9
gnome_start
gnome_permission yes
cp "$BENCH" "$WL_DIR/bin/gnome_pick_bench"
chown "$WL_UID:$WL_GID" "$WL_DIR/bin/gnome_pick_bench"
status=0
echo "=== headless GNOME Shell, one 1920x1080 monitor at scale 1"
(cd "$WL_DIR/home" && wl_user env QT_QPA_PLATFORM=wayland TINTORA_PROGRAM="$WL_DIR/bin/tintora" \
  "$WL_DIR/bin/gnome_pick_bench" "$@") || status=1
wl_stop
exit $status
