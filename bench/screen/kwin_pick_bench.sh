#!/usr/bin/env bash
# Runs kwin_pick_bench (its path is the first argument) inside a private headless KWin session for
# each output size (KW_BENCH_SIZES, logical pixels at scale 1, default 1920x1200 and 3840x2160) in
# turn, with the desktop portal and KDE's backend; further arguments pass through. The benchmark
# runs from a copy whose desktop entry lets it use KWin's screenshot service. Started by the
# program itself; holds the compositor lock.
source "$TINTORA_SOURCE/tests/e2e/lib_kwin.sh" || exit 1
BENCH=$1
shift
exec 9>/tmp/tintora-compositor.lock
flock 9
status=0
for size in ${KW_BENCH_SIZES:-1920x1200 3840x2160}; do
  kw_prepare
  cp "$BENCH" "$KW_DIR/bin/kwin_pick_bench"
  cp "$TINTORA_TOOLS/tintora_wlpattern" "$KW_DIR/bin/"
  kw_entry tintora-bench "$KW_DIR/bin/kwin_pick_bench" org.kde.KWin.ScreenShot2
  kw_start 1 --size "$size"
  kw_spawn "$KW_DIR/pattern.log" "$KW_DIR/bin/tintora_wlpattern" --fullscreen
  kw_wait "the pattern window did not appear" 20 grep -q ready "$KW_DIR/pattern.log"
  kw_portal_start
  echo "=== headless KWin, output $size at scale 1"
  (cd "$KW_DIR/home" && kw_run "$KW_DIR/bin/kwin_pick_bench" "$@") || status=1
  kw_stop
done
exit $status
