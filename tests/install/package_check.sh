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
echo "$contents" | awk '{print $2}' | grep -vqx 'root/root' && fail "files not owned by root/root"
echo "$contents" | awk '$NF == "./usr/bin/tintora" {print $1}' | grep -qx -- '-rwxr-xr-x' || fail "usr/bin/tintora is not 0755"

echo "--- control"
dpkg-deb --field "$deb" | tee /dev/stderr >/dev/null
[ "$(dpkg-deb --field "$deb" Package)" = tintora ] || fail "package name"
[ "$(dpkg-deb --field "$deb" Section)" = graphics ] || fail "section"
depends=$(dpkg-deb --field "$deb" Depends)
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libxcb1 libxcb-shm0 libc6 libstdc++6 qt6-qpa-plugins; do
  echo "$depends" | grep -q "\\b$lib\\b" || fail "Depends lacks $lib: $depends"
done
dpkg-deb --field "$deb" Description | grep -q 'colour picker' || fail "description"

echo "--- lintian"
out=$(lintian --allow-root "$deb" 2>&1) || true
echo "$out"
if echo "$out" | grep -q '^E: '; then fail "lintian reports errors"; fi
echo PASS
