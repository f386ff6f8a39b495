#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Pictavo (scripts/build.sh, into build/ or $PICTAVO_BUILD_DIR) and
# makes its two Debian packages from that build with CPack:
#   build/packages/pictavo-cli_VERSION_ARCH.deb  the engine and command line
#   build/packages/pictavo_VERSION_ARCH.deb      the desktop program
# Install them with: sudo apt install ./build/packages/*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PICTAVO_BUILD_DIR:-$root/build}
"$root/scripts/setup-deps.sh"
PICTAVO_BUILD_DIR=$build "$root/scripts/build.sh"
packages=$build/packages
rm -rf "$packages"
mkdir -p "$packages"
(cd "$packages" && cpack --config "$build/CPackConfig.cmake" -B "$packages" >cpack.log 2>&1) || {
  cat "$packages/cpack.log" >&2
  exit 1
}
rm -rf "$packages/_CPack_Packages"
ls -l "$packages"/*.deb
