# Shared helpers for the end-to-end tests (sourced, not run).
# Environment from CTest: TINTORA_BIN (the built program), TINTORA_TOOLS (helper programs),
# TINTORA_SOURCE (the source tree).
set -euo pipefail

E2E_XVFB_PID=""
E2E_TMP=""

# e2e_start_xvfb [WxHxD] [extra Xvfb args...]: starts a private X server and exports DISPLAY.
e2e_start_xvfb() {
  local screen=${1:-1280x1024x24}
  shift || true
  local fifo
  E2E_TMP=${E2E_TMP:-$(mktemp -d)}
  fifo="$E2E_TMP/displayfd"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp "$@" 3>"$fifo" >/dev/null 2>&1 &
  E2E_XVFB_PID=$!
  local num
  read -r -t 20 num <"$fifo" || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$num"
}

# e2e_workdir: a fresh folder holding a copy of the program (its INI file lands beside it).
e2e_workdir() {
  E2E_TMP=${E2E_TMP:-$(mktemp -d)}
  local dir="$E2E_TMP/app"
  mkdir -p "$dir"
  cp "$TINTORA_BIN" "$dir/tintora"
  echo "$dir"
}

# e2e_wait_window NAME [TIMEOUT]: prints the id of the first visible window whose name is exactly NAME.
e2e_wait_window() {
  local name=$1 timeout=${2:-20} id=""
  local end=$((SECONDS + timeout))
  while [ $SECONDS -lt $end ]; do
    id=$(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null | head -n1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  echo "window '$name' did not appear" >&2
  return 1
}

# e2e_cleanup: ends the program under test (its pid in PID, when a script sets one), the X server
# and removes the scratch folder; runs on exit.
e2e_cleanup() {
  [ -n "${PID:-}" ] && kill "$PID" 2>/dev/null || true
  [ -n "$E2E_XVFB_PID" ] && kill "$E2E_XVFB_PID" 2>/dev/null || true
  [ -n "$E2E_TMP" ] && rm -rf "$E2E_TMP" || true
}
trap e2e_cleanup EXIT

# e2e_fail MESSAGE: fails the test with a message.
e2e_fail() { echo "FAIL: $*" >&2; exit 1; }

# e2e_screen_pixel X Y: prints the colour "R G B" of the screen pixel at (X, Y).
e2e_screen_pixel() {
  local png="$E2E_TMP/screen-pixel.png"
  "$TINTORA_TOOLS/tintora_snap" "$png" "$1" "$2" 1 1
  python3 - "$png" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
pos, idat = 8, b""
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    if kind == b"IDAT":
        idat += data[pos + 8:pos + 8 + length]
    pos += 12 + length
row = zlib.decompress(idat)
# A one-pixel image: whatever the row's filter, its first pixel's bytes stand as they are.
print(row[1], row[2], row[3])
PY
}

wait_for() {  # wait_for DESCRIPTION COMMAND...: polls for up to 10 s
  local what=$1; shift
  for _ in $(seq 200); do "$@" && return 0; sleep 0.05; done
  e2e_fail "$what (scale $SCALE)"
}

# True while another client holds the keyboard grab: the picker takes it once it is on the screen,
# and keys sent before that would go elsewhere.
keyboard_grabbed() {
  python3 - <<'PY'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XGrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
x.XUngrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
d = x.XOpenDisplay(None)
if not d:
    sys.exit(2)
result = x.XGrabKeyboard(d, x.XDefaultRootWindow(d), 0, 1, 1, 0)
if result == 0:  # GrabSuccess: nobody held it
    x.XUngrabKeyboard(d, 0)
x.XCloseDisplay(d)
sys.exit(0 if result == 1 else 1)  # AlreadyGrabbed
PY
}
