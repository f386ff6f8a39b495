#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs clang-tidy with the root .clang-tidy over the sources, or over the
# files given, with the compile commands of an existing build folder; exits
# 1 when it finds anything.
#   scripts/tidy.sh                    every .cpp of src/
#   scripts/tidy.sh src/effects/*.cpp  just these
# Not part of CI: it is slow, and its findings want a human look.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PICTAVO_BUILD_DIR:-$root/build}
if [ ! -f "$build/compile_commands.json" ]; then
  echo "tidy: no $build/compile_commands.json; build first (scripts/build.sh)" >&2
  exit 2
fi
cd "$root"
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(find src -name '*.cpp' | sort)
fi
out=$(mktemp)
commands=$(mktemp -d)
trap 'rm -rf "$out" "$commands"' EXIT
# The build's commands without the options only GCC knows.
sed 's/ -fvect-cost-model=[a-z]*//g' "$build/compile_commands.json" >"$commands/compile_commands.json"
printf '%s\0' "${files[@]}" |
  xargs -0 -n 4 -P "${TIDY_JOBS:-$(nproc)}" clang-tidy -p "$commands" --quiet \
    --extra-arg=-Wno-unknown-warning-option >"$out" 2>/dev/null || true
cat "$out"
findings=$(grep -c ': \(warning\|error\): ' "$out" || true)
echo "tidy: $findings finding(s) in ${#files[@]} file(s)"
[ "$findings" -eq 0 ]
