#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and starts pictavo.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-deps.sh"
"$root/scripts/build.sh"
build=${PICTAVO_BUILD_DIR:-$root/build}
if [ -x "$build/src/app/pictavo" ]; then
  exec "$build/src/app/pictavo" "$@"
fi
exec "$build/src/cli/pictavo-cli" --help
