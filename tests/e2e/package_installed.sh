#!/usr/bin/env bash
# The installed package, run as a user would run it: unpacked into a scratch root (dpkg -x) without
# /usr/share/doc (which minimal and container images leave out), the program started by an
# ordinary user from a read-only folder, with its own folder read-only too. Its settings go to
# $XDG_CONFIG_HOME/tintora/tintora.ini (folders created), with the exact bytes and without a
# warning; a second start restores the colour; "Version History" opens the History.txt installed
# with this copy's data; SIGTERM closes it as a close request would, saving. Run as root with that
# user's HOME and XDG_CONFIG_HOME, it changes nothing of the user's and saves in root's own home.
source "$TINTORA_SOURCE/tests/e2e/lib.sh"
source "$TINTORA_SOURCE/tests/e2e/lib_user.sh"

PID=""  # the program under test, ended by e2e_cleanup

debs=("$TINTORA_BUILD"/package/tintora_*.deb)
[ -f "${debs[0]}" ] || e2e_fail "no package in $TINTORA_BUILD/package (the package_build test makes it)"

e2e_start_xvfb 1024x768x24 -noreset  # no server reset when the last client goes: starts follow kills
chmod 755 "$E2E_TMP"
root="$E2E_TMP/root"
dpkg -x "${debs[0]}" "$root"
rm -rf "$root/usr/share/doc"
chmod -R a-w "$root"
mkdir -p "$E2E_TMP/ro" "$E2E_TMP/user" "$E2E_TMP/bin"
chmod 555 "$E2E_TMP/ro"
e2e_give_to_user "$E2E_TMP/user"
config="$E2E_TMP/user/config"   # does not exist yet
ini="$config/tintora/tintora.ini"

# A stand-in opener first on PATH: records its arguments, one per line.
cat >"$E2E_TMP/bin/xdg-open" <<EOS
#!/bin/sh
for a in "\$@"; do printf '%s\n' "\$a"; done >>"$E2E_TMP/user/opened"
EOS
chmod 755 "$E2E_TMP/bin/xdg-open"

start() {
  (cd "$E2E_TMP/ro" && e2e_as_user env HOME="$E2E_TMP/user" XDG_CONFIG_HOME="$config" \
    PATH="$E2E_TMP/bin:$PATH" "$root/usr/bin/tintora") >>"$E2E_TMP/tintora.log" 2>&1 &
  PID=$!
  WIN=$(e2e_wait_window Tintora) || e2e_fail "the main window did not appear"
}

# The window's class is what the desktop entry names, so launchers match the window to it.
start
desktop="$root/usr/share/applications/$TINTORA_APP_ID.desktop"
wmclass=$(sed -n 's/^StartupWMClass=//p' "$desktop")
xprop -id "$WIN" WM_CLASS | grep -q "\"$wmclass\"\$" || e2e_fail "WM_CLASS $(xprop -id "$WIN" WM_CLASS) does not end in \"$wmclass\""

# "Version History", started from another folder, opens the installed History.txt.
eval "$(xdotool getwindowgeometry --shell "$WIN")"
xdotool mousemove $((X + 520)) $((Y + 20)) click 1
sleep 0.5
xdotool key Down Down Down Return
want="$root/usr/share/tintora/History.txt"
end=$((SECONDS + 5))
until grep -qxF "$want" "$E2E_TMP/user/opened" 2>/dev/null; do
  [ $SECONDS -lt $end ] || e2e_fail "the opener was given '$(cat "$E2E_TMP/user/opened" 2>/dev/null)', not '$want'"
  sleep 0.1
done

# Choose a colour and close: the settings land in the user's folder, exactly, with no warning.
e2e_type_rgb "$WIN" 18 52 86
"$TINTORA_TOOLS/tintora_wmclose" "$WIN" || e2e_fail "could not send WM_DELETE_WINDOW"
e2e_wait_exit "$PID" 10 || e2e_fail "the program ended with status $?"
PID=""
e2e_settings_bytes 5649426 >"$E2E_TMP/expected.ini"
[ -f "$ini" ] || e2e_fail "no $ini after closing (log: $(cat "$E2E_TMP/tintora.log"))"
cmp "$E2E_TMP/expected.ini" "$ini" || { od -c "$ini" >&2; e2e_fail "the settings file differs from the expected bytes"; }
[ "$(stat -c %a "$config")" = 700 ] && [ "$(stat -c %a "$config/tintora")" = 700 ] \
  || e2e_fail "the created folders are not private: $(stat -c '%n %a' "$config" "$config/tintora")"
! grep -q 'Cannot' "$E2E_TMP/tintora.log" || e2e_fail "a warning: $(cat "$E2E_TMP/tintora.log")"
[ -z "$(find "$root" -name '*.ini')" ] || e2e_fail "a settings file in the installed tree"

# A second start restores the colour; SIGTERM closes it and saves the new one.
start
[ "$(e2e_swatch "$WIN")" = "18 52 86" ] || e2e_fail "swatch A shows $(e2e_swatch "$WIN"), expected 18 52 86"
e2e_type_rgb "$WIN" 200 100 50
kill -TERM "$PID"
e2e_wait_exit "$PID" 10 || e2e_fail "after SIGTERM the program ended with status $?"
PID=""
e2e_settings_bytes 3302600 >"$E2E_TMP/expected.ini"
cmp "$E2E_TMP/expected.ini" "$ini" || { od -c "$ini" >&2; e2e_fail "SIGTERM did not save the last colour"; }
[ -z "$(ls -A "$config/tintora" | grep -vx tintora.ini)" ] || e2e_fail "files left: $(ls -A "$config/tintora")"

# Root with the user's HOME and XDG_CONFIG_HOME (as some sudo set-ups leave them): nothing of the
# user's is created or changed; the settings go to root's home from the password database. That
# home is an empty private tmpfs here (a mount namespace of the program's own), so the machine's
# own stays untouched; what the program saved there is copied out before the namespace ends.
if [ "$(id -u)" = 0 ]; then
  roothome=$(getent passwd 0 | cut -d: -f6)
  listing() { find "$E2E_TMP/user" -printf '%p %U %G %m %s %T@\n' | LC_ALL=C sort; }
  before=$(listing)
  # shellcheck disable=SC2016
  (cd "$E2E_TMP/ro" && exec unshare --mount bash -c '
    mount -t tmpfs -o mode=700 tintora-root "$1" || exit 97
    env HOME="$2" XDG_CONFIG_HOME="$3" PATH="$4" "$5"
    status=$?
    cp -a "$1/.config" "$6/root-config" 2>/dev/null
    exit $status' _ "$roothome" "$E2E_TMP/user" "$config" "$E2E_TMP/bin:$PATH" "$root/usr/bin/tintora" "$E2E_TMP") \
    >>"$E2E_TMP/tintora.log" 2>&1 &
  PID=$!
  WIN=$(e2e_wait_window Tintora) || e2e_fail "the main window did not appear as root (log: $(cat "$E2E_TMP/tintora.log"))"
  [ "$(e2e_swatch "$WIN")" = "255 255 255" ] || e2e_fail "as root, swatch A shows $(e2e_swatch "$WIN"), not the default white"
  e2e_type_rgb "$WIN" 9 8 7
  "$TINTORA_TOOLS/tintora_wmclose" "$WIN" || e2e_fail "could not send WM_DELETE_WINDOW"
  e2e_wait_exit "$PID" 10 || e2e_fail "as root the program ended with status $?"
  PID=""
  [ "$before" = "$(listing)" ] || e2e_fail "root changed the user's folders: $(diff <(echo "$before") <(listing))"
  e2e_settings_bytes 460809 >"$E2E_TMP/expected.ini"
  cmp "$E2E_TMP/expected.ini" "$E2E_TMP/root-config/tintora/tintora.ini" || e2e_fail "root's settings were not saved in root's home"
  ! grep -q 'Cannot' "$E2E_TMP/tintora.log" || e2e_fail "a warning: $(cat "$E2E_TMP/tintora.log")"
fi
echo PASS
