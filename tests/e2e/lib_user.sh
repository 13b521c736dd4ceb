# Running the program as an ordinary user, for tests about folders it may not write (sourced).
# As root, file permissions do not stop writes: the program then runs as the user "nobody".
# Needs lib.sh first.

# e2e_as_user COMMAND...: replaces the calling (sub)shell by COMMAND, run as an ordinary user, so
# that a background start leaves the program's own process id in $!.
e2e_as_user() {
  if [ "$(id -u)" = 0 ]; then
    exec setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"
  fi
  exec "$@"
}

# e2e_give_to_user PATH...: hands files and folders to that user.
e2e_give_to_user() {
  if [ "$(id -u)" = 0 ]; then chown nobody:nogroup "$@"; fi
}

# e2e_wait_exit PID SECONDS: the process ends within the time; its exit status is returned.
e2e_wait_exit() {
  local pid=$1 end=$((SECONDS + $2))
  while kill -0 "$pid" 2>/dev/null; do
    [ $SECONDS -lt $end ] || e2e_fail "the program still runs $2 s later"
    sleep 0.1
  done
  local status=0
  wait "$pid" || status=$?
  return $status
}

# e2e_settings_bytes COLOR: the exact settings file for the default options and colour COLOR.
e2e_settings_bytes() {
  printf '\xef\xbb\xbf[General]\r\nHideOnPick=0\r\nWebColorWithHash=1\r\nColorToClipboard=0\r\nSelectedColor=%s\r\nColorToClipboardFormat=2\r\n\r\n' "$1"
}

# e2e_type_rgb WINDOW R G B: types a colour into the RGB fields of the main window and commits it.
e2e_type_rgb() {
  local x y
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + 444)) $((Y + 149)) click 1
  xdotool key ctrl+a type "$2"
  xdotool key Tab ctrl+a type "$3"
  xdotool key Tab ctrl+a type "$4"
  xdotool key Return
  sleep 0.3
}

# e2e_swatch WINDOW: the colour "R G B" of swatch A.
e2e_swatch() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  e2e_screen_pixel $((X + 434)) $((Y + 88))
}
