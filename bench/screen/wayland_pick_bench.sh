#!/usr/bin/env bash
# Runs wayland_pick_bench (its path is the first argument) inside a private headless sway session
# for each output mode (WL_BENCH_MODES, default 1920x1200 and 3840x2160) and scale (WL_BENCH_SCALES,
# default 1) in turn; further arguments pass through. Started by the program itself.
source "$TINTORA_SOURCE/tests/e2e/lib_wayland.sh" || exit 1
BENCH=$1
shift
status=0
for mode in ${WL_BENCH_MODES:-1920x1200 3840x2160}; do
for scale in ${WL_BENCH_SCALES:-1}; do
  wl_start "$scale" --mode "$mode"
  cp "$BENCH" "$WL_DIR/bin/wayland_pick_bench"
  chown "$WL_UID:$WL_GID" "$WL_DIR/bin/wayland_pick_bench"
  wl_pattern_start
  # The seat gets a pointer, resting where "Pick from Screen" will be (the main window floats at
  # the top-left corner), so that the picker's surfaces appear under it as after a real click.
  wl_input_start
  wl_input move 112 20
  echo "=== headless sway, output $mode at scale $scale${TINTORA_SNAPSHOT_ROUTE:+, route $TINTORA_SNAPSHOT_ROUTE}"
  (cd "$WL_DIR/home" && wl_user env QT_QPA_PLATFORM=wayland ${TINTORA_SNAPSHOT_ROUTE:+TINTORA_SNAPSHOT_ROUTE=$TINTORA_SNAPSHOT_ROUTE} \
    "$WL_DIR/bin/wayland_pick_bench" "$@") || status=1
  wl_stop
done
done
exit $status
