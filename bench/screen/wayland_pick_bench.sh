#!/usr/bin/env bash
# Runs wayland_pick_bench (its path is the first argument) inside a private headless sway session
# for each output scale in turn; further arguments pass through. Started by the program itself.
source "$TINTORA_SOURCE/tests/e2e/lib_wayland.sh" || exit 1
BENCH=$1
shift
status=0
for scale in ${WL_BENCH_SCALES:-1 2 1.5}; do
  wl_start "$scale"
  cp "$BENCH" "$WL_DIR/bin/wayland_pick_bench"
  chown "$WL_UID:$WL_GID" "$WL_DIR/bin/wayland_pick_bench"
  wl_pattern_start
  # The seat gets a pointer, resting where "Pick from Screen" will be (the main window floats at
  # the top-left corner), so that the picker's surfaces appear under it as after a real click.
  wl_input_start
  wl_input move 112 20
  echo "=== headless sway, output 1920x1200 at scale $scale"
  (cd "$WL_DIR/home" && wl_user env QT_QPA_PLATFORM=wayland "$WL_DIR/bin/wayland_pick_bench" "$@") || status=1
  wl_stop
done
exit $status
