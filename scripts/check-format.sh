#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails, naming the files, when a C++ source or header differs from what
# clang-format makes of it with the root .clang-format.
# (bench/jlimit.c, a stand-alone C tool in its own style, is left out.)
# Fix with: clang-format -i FILE...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -d '' files < <(git ls-files -z --cached --others --exclude-standard \
    -- '*.h' '*.hpp' '*.cpp')
else
  mapfile -d '' files < <(find src tests bench -type f \
    \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \) -print0)
fi

bad=()
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  clang-format --style=file "$f" | cmp -s - "$f" || bad+=("$f")
done

if [ ${#bad[@]} -gt 0 ]; then
  printf '%s: not formatted as .clang-format asks\n' "${bad[@]}" >&2
  echo "check-format: run clang-format -i on the ${#bad[@]} file(s) above" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files formatted"
