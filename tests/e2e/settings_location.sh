#!/usr/bin/env bash
# Where a copy of the program keeps its settings, and how a save keeps them safe:
# - a portable copy with its own tintora.ini keeps using it, even with a file in the user's folder;
# - a writable tintora.ini in a folder the user may not write is saved in place, without a warning,
#   keeping its permissions 0600;
# - SIGHUP closes the program as a close request would, saving;
# - a save killed between writing and renaming leaves the old file intact, and the next start
#   removes what it left behind;
# - SIGINT (Ctrl+C) saves as SIGTERM does; a second SIGINT while saving ends the program at once;
# - a tintora.ini that is a link to a file of the runner's (a dotfiles folder) stays a link and its
#   target gets the settings, by a normal save and in place, as an ordinary user and as root;
# - the temporary file of a save in progress in another PID namespace survives the start and the
#   save of a second instance, and that save then completes.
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

# start [RUNNER...]: starts the copy in $dir from its folder. SIGINT as in a terminal (a shell
# without job control starts background commands with it ignored).
start() {
  (cd "$dir" && "$@" env --default-signal=INT XDG_CONFIG_HOME="$xdg" ./tintora) >>"$E2E_TMP/tintora.log" 2>&1 &
  PID=$!
  WIN=$(window_of "$PID") || e2e_fail "the main window did not appear"
}
# window_of PID: the visible main window of that process (another instance may show one too).
window_of() {
  local id end=$((SECONDS + 20))
  while [ $SECONDS -lt $end ]; do
    id=$(xdotool search --all --onlyvisible --pid "$1" --name '^Tintora$' 2>/dev/null | head -n1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  return 1
}
hook="$TINTORA_TOOLS/libtintora_kill_at_rename.so"
[ -f "$hook" ] || e2e_fail "missing $hook"
hold="$E2E_TMP/hold"
# wait_file PATH: waits up to 10 s for PATH to exist.
wait_file() {
  local end=$((SECONDS + 10))
  until [ -e "$1" ]; do [ $SECONDS -lt $end ] || e2e_fail "no $1"; sleep 0.05; done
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
start env LD_PRELOAD="$hook" TINTORA_KILL_AT_RENAME=/.tintora.ini.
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

# --- SIGINT saves; a second SIGINT while the save is held ends the program at once, the old file
# staying whole (the next start removes the temporary file it leaves).
start
e2e_type_rgb "$WIN" 1 2 3
kill -INT "$PID"
e2e_wait_exit "$PID" 10 || e2e_fail "after SIGINT the program ended with status $?"
PID=""
cmp <(e2e_settings_bytes 197121) "$dir/tintora.ini" || e2e_fail "SIGINT did not save"
start env LD_PRELOAD="$hook" TINTORA_HOLD_AT_RENAME=/.tintora.ini. TINTORA_HOLD_FILE="$hold"
e2e_type_rgb "$WIN" 4 5 6
kill -INT "$PID"
wait_file "$hold"
kill -INT "$PID"
status=0
e2e_wait_exit "$PID" 5 || status=$?
PID=""
rm -f "$hold"
[ "$status" = 130 ] || e2e_fail "a second SIGINT while saving: status $status, not 130 (SIGINT)"
cmp <(e2e_settings_bytes 197121) "$dir/tintora.ini" || e2e_fail "the interrupted save changed the file"
start
only_ini_left
close

# --- A temporary file of a save in progress in another PID namespace (its process id means
# nothing here) is left alone by a second instance's start and save; then the first save ends.
(cd "$dir" && exec unshare --pid --fork --kill-child env LD_PRELOAD="$hook" TINTORA_HOLD_AT_RENAME=/.tintora.ini. \
  TINTORA_HOLD_FILE="$hold" XDG_CONFIG_HOME="$xdg" ./tintora) >>"$E2E_TMP/tintora.log" 2>&1 &
OTHER=$!
FIRST=$(e2e_wait_window Tintora) || e2e_fail "the first instance's window did not appear"
e2e_type_rgb "$FIRST" 7 8 9
"$TINTORA_TOOLS/tintora_wmclose" "$FIRST" || e2e_fail "could not send WM_DELETE_WINDOW"
wait_file "$hold"
temp=$(ls -A "$dir" | grep -vx -e tintora -e tintora.ini || true)
[ -n "$temp" ] || e2e_fail "the held save shows no temporary file"
start
[ -e "$dir/$temp" ] || e2e_fail "the second instance's start removed $temp"
e2e_type_rgb "$WIN" 10 11 12
close
[ -e "$dir/$temp" ] || e2e_fail "the second instance's save removed $temp"
cmp <(e2e_settings_bytes 789258) "$dir/tintora.ini" || e2e_fail "the second instance's save"
rm -f "$hold"
e2e_wait_exit "$OTHER" 10 || e2e_fail "the first instance ended with status $?"
cmp <(e2e_settings_bytes 591879) "$dir/tintora.ini" || e2e_fail "the first instance's held save did not complete"
! grep -q 'Cannot' "$E2E_TMP/tintora.log" || e2e_fail "a warning: $(cat "$E2E_TMP/tintora.log")"
only_ini_left

# --- A link to a file of the runner's: a normal save (its folder open) and one in place (its
# folder closed), as an ordinary user and as root. The link stays, the target keeps its mode.
dots="$E2E_TMP/dots"
for runner in e2e_as_user ""; do
  for folder_mode in 755 555; do
    what="${runner:-root}, target folder $folder_mode"
    rm -rf "$dots" "$dir/tintora.ini"
    mkdir "$dots"
    e2e_settings_bytes 255 >"$dots/tintora.ini"
    chmod 640 "$dots/tintora.ini"
    [ -n "$runner" ] && e2e_give_to_user "$dots" "$dots/tintora.ini" "$dir"
    chmod "$folder_mode" "$dots"
    ln -s "$dots/tintora.ini" "$dir/tintora.ini"
    start $runner
    [ "$(e2e_swatch "$WIN")" = "255 0 0" ] || e2e_fail "$what: swatch A shows $(e2e_swatch "$WIN"), not the linked file's red"
    e2e_type_rgb "$WIN" 18 52 86
    close
    [ -L "$dir/tintora.ini" ] && [ "$(readlink "$dir/tintora.ini")" = "$dots/tintora.ini" ] || e2e_fail "$what: the link was replaced"
    cmp <(e2e_settings_bytes 5649426) "$dots/tintora.ini" || e2e_fail "$what: the target was not saved"
    [ "$(stat -c %a "$dots/tintora.ini")" = 640 ] || e2e_fail "$what: the target's mode became $(stat -c %a "$dots/tintora.ini")"
    [ "$(ls -A "$dots")" = tintora.ini ] || e2e_fail "$what: files left beside the target: $(ls -A "$dots")"
    ! grep -q 'Cannot' "$E2E_TMP/tintora.log" || e2e_fail "$what: a warning: $(cat "$E2E_TMP/tintora.log")"
    only_ini_left
    chmod 755 "$dots"
    chown -R root:root "$dir" "$dots"
  done
done
echo PASS
