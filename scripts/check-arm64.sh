#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when the platform and effects layers would not build for arm64:
# compiles every source and header of src/platform and src/effects with
# Debian's aarch64 cross compiler (syntax and types only, warnings as
# errors), and checks that x86 vector code is fenced by the one guard,
# PICTAVO_X86_SIMD of src/effects/instruction_set.h.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cxx=${PICTAVO_ARM64_CXX:-aarch64-linux-gnu-g++}
if ! command -v "$cxx" >/dev/null; then
  echo "check-arm64: $cxx is missing (scripts/setup-deps.sh installs g++-aarch64-linux-gnu)" >&2
  exit 2
fi

# The only files that may name the processor or include the intrinsics.
stray=$(grep -rlE '__x86_64__|__i386__|immintrin\.h|x86intrin\.h' src |
  grep -vxE 'src/effects/instruction_set\.h|src/effects/x86_intrinsics\.h' || true)
if [ -n "$stray" ]; then
  echo "check-arm64: test PICTAVO_X86_SIMD (effects/instruction_set.h) instead of the processor in:" >&2
  echo "$stray" >&2
  exit 1
fi

# The headers of FreeType, fontconfig and HarfBuzz hold no machine-dependent parts.
flags=(-std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -Werror -Isrc
  $(pkg-config --cflags-only-I freetype2 fontconfig harfbuzz))
export cxx
check() {  # file: a header is checked through a unit that includes it
  local f=$1
  if [[ $f == *.h ]]; then
    printf '#include "%s"\n' "${f#src/}" | "$cxx" "${@:2}" -x c++ - 2>&1 | sed "s|^<stdin>|$f|"
    return "${PIPESTATUS[1]}"
  fi
  "$cxx" "${@:2}" "$f" 2>&1
}
export -f check
mapfile -t files < <(find src/platform src/effects -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
report=$(printf '%s\n' "${files[@]}" |
  xargs -P "${JOBS:-2}" -I{} bash -c 'check "$0" "$@" || echo "check-arm64: FAILED {}"' {} "${flags[@]}")
if grep -q '^check-arm64: FAILED' <<<"$report"; then
  echo "$report" >&2
  exit 1
fi
echo "check-arm64: ${#files[@]} files of src/platform and src/effects compile for arm64"
