#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and runs every test; exits with ctest's status.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-deps.sh"
"$root/scripts/build.sh"
build=${PICTAVO_BUILD_DIR:-$root/build}
cd "$build"
set +e
ctest --output-on-failure -j2
exit $?
