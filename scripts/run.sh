#!/usr/bin/env bash
# Installs what is missing, builds Tintora and starts it from run/ (its settings file
# run/tintora.ini is written there when the window closes).
# Without a display it starts Tintora on a private Xvfb, saves a screenshot of it as
# run/tintora-screenshot.png, says so, and closes it again.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/deps.sh run
cmake -S "$root" -B build-run -G Ninja -DCMAKE_BUILD_TYPE=Release -DTINTORA_TESTS=OFF -DTINTORA_BENCH=OFF >/dev/null
cmake --build build-run -j "$(nproc)" --target tintora tintora_snap

mkdir -p run
cp build-run/src/app/tintora run/tintora
cp resources/History.txt run/History.txt
cd run

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  echo "Starting Tintora on $DISPLAY (settings: $root/run/tintora.ini)"
  exec ./tintora
fi

echo "No display found: starting Tintora on a private Xvfb."
tmp=$(mktemp -d)
mkfifo "$tmp/fd"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$tmp/fd" >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  # The program closes on SIGTERM as on a close request (saving its settings); the X server goes
  # only after it has ended.
  if [ -n "$app" ]; then
    kill "$app" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  fi
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$tmp"
}
app=""
trap cleanup EXIT
read -r -t 20 num <"$tmp/fd"
export DISPLAY=":$num"
# A desktop session has its own runtime folder; so does this private one.
export XDG_RUNTIME_DIR="$tmp/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
./tintora &
app=$!
for _ in $(seq 1 100); do
  if xdotool search --onlyvisible --name '^Tintora$' >/dev/null 2>&1; then break; fi
  sleep 0.1
done
sleep 1
"$root/build-run/tests/tools/tintora_snap" "$root/run/tintora-screenshot.png"
echo "Screenshot of the running program: $root/run/tintora-screenshot.png"
