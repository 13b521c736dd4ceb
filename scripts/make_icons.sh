#!/usr/bin/env bash
# Rebuilds the PNG icons and logo in resources/icons from scripts/make_icons.cpp.
set -euo pipefail
cd "$(dirname "$0")/.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++20 -O1 -Wall -Wextra -Wpedantic -fPIC scripts/make_icons.cpp -o "$tmp/make_icons" \
  $(pkg-config --cflags --libs Qt6Gui)
"$tmp/make_icons" resources/icons
echo "Icons written to resources/icons"
