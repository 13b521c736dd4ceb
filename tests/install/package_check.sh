#!/usr/bin/env bash
# The Debian package: exactly the expected files, root-owned with sane permissions, the control
# fields (section, dependencies from dpkg-shlibdeps, description), the licence, no placeholder
# address, the hardening of the program, and no lintian tag at all.
source "$(dirname "$0")/lib.sh"
need dpkg-deb lintian hardening-check
deb=$(package_file)

echo "--- dpkg-deb --contents $deb"
contents=$(dpkg-deb --contents "$deb")
echo "$contents"
got=$(echo "$contents" | awk '$1 ~ /^-/ {print $NF}' | sed 's|^\./usr/||' | LC_ALL=C sort)
diff <(expected_files) <(echo "$got") || fail "the package's files differ from the expected list (- expected, + packaged)"
owners=$(echo "$contents" | awk '{print $2}' | sort -u)
[ "$owners" = root/root ] || fail "owners other than root/root: $owners"
mode=$(echo "$contents" | awk '$NF == "./usr/bin/tintora" {print $1}')
[ "$mode" = -rwxr-xr-x ] || fail "usr/bin/tintora has mode $mode"

echo "--- control"
dpkg-deb --field "$deb" | tee /dev/stderr >/dev/null
[ "$(dpkg-deb --field "$deb" Package)" = tintora ] || fail "package name"
[ "$(dpkg-deb --field "$deb" Section)" = graphics ] || fail "section"
depends=$(dpkg-deb --field "$deb" Depends)
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libxcb1 libxcb-shm0 libc6 libstdc++6 qt6-qpa-plugins; do
  echo "$depends" | grep -q "\\b$lib\\b" || fail "Depends lacks $lib: $depends"
done
description=$(dpkg-deb --field "$deb" Description)
[[ $description == *"colour picker"* ]] || fail "description: $description"

# No placeholder address in the package's metadata.
meta=$(mktemp -d)
trap 'rm -rf "$meta"' EXIT
dpkg-deb -x "$deb" "$meta/root"
dpkg-deb -e "$deb" "$meta/control"
placeholder=$(grep -rl 'example\.org' "$meta/control" "$meta/root/usr/share/metainfo" "$meta/root/usr/share/doc" || true)
[ -z "$placeholder" ] || fail "example.org in $placeholder"
[ -n "$(dpkg-deb --field "$deb" Maintainer)" ] || fail "no Maintainer"
grep -q '^License: MIT$' "$meta/root/usr/share/doc/tintora/copyright" || fail "the copyright file names no MIT licence"
grep -q '<project_license>MIT</project_license>' "$meta/root/usr/share/metainfo/$TINTORA_APP_ID.metainfo.xml" \
  || fail "the metainfo has no project_license MIT"

# The hardening of the shipped program: every check but control-flow protection, which Debian 12's
# start files lack, so that no program there passes it.
echo "--- hardening-check"
hardening-check --nocfprotection "$meta/root/usr/bin/tintora" || fail "hardening-check fails"

# Every tag lintian shows, information included, is a fault here; the tags shown on purpose are
# overridden in the package (share/lintian/overrides/tintora), with their reason.
echo "--- lintian --pedantic --display-info"
out=$(lintian --pedantic --display-info --allow-root "$deb" 2>&1) || true
echo "$out"
[ -z "$out" ] || fail "lintian reports tags"
echo PASS
