#!/usr/bin/env bash
# Builds the Debian package from the install rules (cpack -G DEB), into $TINTORA_BUILD/package,
# with the time of the last commit (SOURCE_DATE_EPOCH) so that the bytes depend on the sources only.
source "$(dirname "$0")/lib.sh"
need cpack dpkg-deb dpkg-shlibdeps
rm -rf "$TINTORA_BUILD/package"
SOURCE_DATE_EPOCH=$(package_epoch)
export SOURCE_DATE_EPOCH
cpack -G DEB --config "$TINTORA_BUILD/CPackConfig.cmake" -B "$TINTORA_BUILD/package"
rm -rf "$TINTORA_BUILD/package/_CPack_Packages"
deb=$(package_file)
echo "built $deb"
