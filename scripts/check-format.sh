#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails, naming the files, when a C++ source or header differs from what
# clang-format makes of it with the root .clang-format, or when a C++, shell
# or CMake file lacks its licence line ("SPDX-License-Identifier: ..." in
# its first three lines, after a shebang).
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

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -d '' licensed < <(git ls-files -z --cached --others --exclude-standard \
    -- '*.h' '*.hpp' '*.cpp' '*.sh' '*CMakeLists.txt' '*.cmake' '.ci/run')
else
  mapfile -d '' licensed < <(find . -path ./build\* -prune -o -type f \( -name '*.h' -o -name '*.hpp' \
    -o -name '*.cpp' -o -name '*.sh' -o -name CMakeLists.txt -o -name '*.cmake' \) -print0)
fi
unlicensed=()
for f in "${licensed[@]}"; do
  [ -f "$f" ] || continue
  head -n 3 "$f" | grep -q 'SPDX-License-Identifier: ' || unlicensed+=("$f")
done

status=0
if [ ${#bad[@]} -gt 0 ]; then
  printf '%s: not formatted as .clang-format asks\n' "${bad[@]}" >&2
  echo "check-format: run clang-format -i on the ${#bad[@]} file(s) above" >&2
  status=1
fi
if [ ${#unlicensed[@]} -gt 0 ]; then
  printf '%s: no SPDX-License-Identifier line at the top\n' "${unlicensed[@]}" >&2
  echo "check-format: start each file above with '// SPDX-License-Identifier: GPL-3.0-or-later'" \
    "(# in scripts and CMake files, after the shebang)" >&2
  status=1
fi
[ $status -eq 0 ] || exit 1
echo "check-format: ${#files[@]} files formatted, ${#licensed[@]} files with a licence line"
