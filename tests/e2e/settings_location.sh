#!/usr/bin/env bash
# Where a copy of the program keeps its settings, and how a save keeps them safe:
# - a portable copy with its own tintora.ini keeps using it, even with a file in the user's folder;
# - a writable tintora.ini in a folder the user may not write is saved in place, without a warning,
#   keeping its permissions 0600;
# - SIGHUP closes the program as a close request would, saving;
# - a save killed between writing and renaming leaves the old file intact, and the next start
#   removes what it left behind.
source "$TINTORA_SOURCE/tests/e2e/lib.sh"
source "$TINTORA_SOURCE/tests/e2e/lib_user.sh"

PID=""  # the program under test, ended by e2e_cleanup

e2e_start_xvfb 1024x768x24 -noreset  # no server reset when the last client goes: starts follow kills
chmod 755 "$E2E_TMP"
dir=$(e2e_workdir)
xdg="$E2E_TMP/xdg"
mkdir -p "$xdg/tintora"
e2e_settings_bytes 16711680 >"$xdg/tintora/tintora.ini"   # blue in the user's folder
cp "$xdg/tintora/tintora.ini" "$E2E_TMP/user-before.ini"

# start [RUNNER...]: starts the copy in $dir from its folder.
start() {
  (cd "$dir" && "$@" env XDG_CONFIG_HOME="$xdg" ./tintora) >>"$E2E_TMP/tintora.log" 2>&1 &
  PID=$!
  WIN=$(e2e_wait_window Tintora) || e2e_fail "the main window did not appear"
}
# close: a close request as a window manager sends it; the program ends within 10 s, so no warning
# box waits for an answer.
close() {
  "$TINTORA_TOOLS/tintora_wmclose" "$WIN" || e2e_fail "could not send WM_DELETE_WINDOW"
  e2e_wait_exit "$PID" 10 || e2e_fail "the program ended with status $?"
  PID=""
}
only_ini_left() {
  local extra
  extra=$(ls -A "$dir" | grep -vx -e tintora -e tintora.ini || true)
  [ -z "$extra" ] || e2e_fail "files left beside the program: $extra"
}

# --- A portable copy: its own hand-written file (red) wins over the user's; SIGHUP saves it.
printf '[general]\nselectedcolor = 0x0000FF\n' >"$dir/tintora.ini"
start
[ "$(e2e_swatch "$WIN")" = "255 0 0" ] || e2e_fail "swatch A shows $(e2e_swatch "$WIN"), not the portable file's red"
kill -HUP "$PID"
e2e_wait_exit "$PID" 10 || e2e_fail "after SIGHUP the program ended with status $?"
PID=""
cmp <(e2e_settings_bytes 255) "$dir/tintora.ini" || e2e_fail "SIGHUP did not save the portable file"
cmp "$E2E_TMP/user-before.ini" "$xdg/tintora/tintora.ini" || e2e_fail "the user's file was changed"
only_ini_left

# --- In place: the folder is closed to the user, the file (0600, the user's) is not.
chmod 600 "$dir/tintora.ini"
e2e_give_to_user "$dir/tintora.ini"
chmod 555 "$dir"
start e2e_as_user
e2e_type_rgb "$WIN" 18 52 86
close
cmp <(e2e_settings_bytes 5649426) "$dir/tintora.ini" || e2e_fail "the file was not saved in place"
[ "$(stat -c %a "$dir/tintora.ini")" = 600 ] || e2e_fail "the mode became $(stat -c %a "$dir/tintora.ini")"
! grep -q 'Cannot' "$E2E_TMP/tintora.log" || e2e_fail "a warning: $(cat "$E2E_TMP/tintora.log")"
cmp "$E2E_TMP/user-before.ini" "$xdg/tintora/tintora.ini" || e2e_fail "the user's file was changed"
only_ini_left
chmod 755 "$dir"

# --- A save killed just before its rename: the old file stays whole, with its mode; a temporary
# file is left. The next start removes it, and its own save works as usual.
cp "$dir/tintora.ini" "$E2E_TMP/before-kill.ini"
killer="$TINTORA_TOOLS/libtintora_kill_at_rename.so"
[ -f "$killer" ] || e2e_fail "missing $killer"
start env LD_PRELOAD="$killer" TINTORA_KILL_AT_RENAME=/.tintora.ini.
e2e_type_rgb "$WIN" 200 100 50
"$TINTORA_TOOLS/tintora_wmclose" "$WIN" || e2e_fail "could not send WM_DELETE_WINDOW"
status=0
e2e_wait_exit "$PID" 10 || status=$?
PID=""
[ "$status" = 137 ] || e2e_fail "the save was not killed at its rename (status $status)"
cmp "$E2E_TMP/before-kill.ini" "$dir/tintora.ini" || e2e_fail "the old file was changed"
[ "$(stat -c %a "$dir/tintora.ini")" = 600 ] || e2e_fail "the mode became $(stat -c %a "$dir/tintora.ini")"
left=$(ls -A "$dir" | grep -vx -e tintora -e tintora.ini || true)
[ -n "$left" ] || e2e_fail "the killed save left no temporary file: the kill came too late to show anything"

start
only_ini_left
[ "$(e2e_swatch "$WIN")" = "18 52 86" ] || e2e_fail "swatch A shows $(e2e_swatch "$WIN"), expected the old file's colour"
close
cmp <(e2e_settings_bytes 5649426) "$dir/tintora.ini" || e2e_fail "the save after the killed one differs"
[ "$(stat -c %a "$dir/tintora.ini")" = 600 ] || e2e_fail "the mode became $(stat -c %a "$dir/tintora.ini")"
only_ini_left
echo PASS
