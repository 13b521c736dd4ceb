#!/usr/bin/env bash
# `cmake --install` into a staging folder puts exactly the expected files there, and the AppStream
# tools accept the tree (metainfo, desktop entry and icons together).
source "$(dirname "$0")/lib.sh"
need appstreamcli
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cmake --install "$TINTORA_BUILD" --prefix "$stage/usr" >/dev/null
got=$(cd "$stage/usr" && find . -type f -printf '%P\n' | LC_ALL=C sort)
diff <(expected_files) <(echo "$got") || fail "the installed files differ from the expected list (- expected, + installed)"
[ -x "$stage/usr/bin/tintora" ] || fail "the program is not executable"
cmp "$TINTORA_SOURCE/resources/History.txt" "$stage/usr/share/doc/tintora/History.txt" || fail "History.txt differs"
# KWin finds the entry of a program by the program's absolute path.
entry="$stage/usr/share/applications/$TINTORA_APP_ID.desktop"
[ "$(grep '^Exec=' "$entry")" = "Exec=$stage/usr/bin/tintora" ] || fail "the entry's Exec: $(grep '^Exec=' "$entry")"
desktop-file-validate "$entry" || fail "desktop-file-validate rejects the installed entry"
appstreamcli validate-tree --no-net "$stage" || fail "appstreamcli validate-tree rejects the installed tree"
echo PASS
