#!/usr/bin/env bash
# The Debian package: exactly the expected files, root-owned with sane permissions, the control
# fields (section, dependencies from dpkg-shlibdeps, description), and no lintian errors.
source "$(dirname "$0")/lib.sh"
need dpkg-deb lintian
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

echo "--- lintian"
out=$(lintian --allow-root "$deb" 2>&1) || true
echo "$out"
if echo "$out" | grep -q '^E: '; then fail "lintian reports errors"; fi
echo PASS
