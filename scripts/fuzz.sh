#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang and libFuzzer (AddressSanitizer and
# UndefinedBehaviorSanitizer on) into build-fuzz/ and runs each for SECONDS
# (default 30) from the test pictures of tests/data (real and malformed
# ones) and the seeds of tests/fuzz/seeds.
# A crash is kept in build-fuzz/findings/; add it to the malformed test set
# once fixed. Exit 1 when any target found something. The mutations start
# from a fixed seed (PICTAVO_FUZZ_SEED, default 1), so a run repeats what an
# earlier run of the same build tried; set another seed to explore further.
set -euo pipefail
seconds=${1:-30}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PICTAVO_FUZZ_BUILD_DIR:-$root/build-fuzz}
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ PICTAVO_BUILD_DIR=$build \
    PICTAVO_CMAKE_ARGS="-DPICTAVO_FUZZ=ON -DPICTAVO_BUILD_TESTS=OFF -DPICTAVO_BUILD_GUI=OFF -DPICTAVO_BUILD_BENCH=OFF" \
    bash "$root/scripts/build.sh" --target fuzz_processor_file
fi
targets=(jpeg:"jpg jpeg" png:png tiff:"tif tiff" gif:gif bmp:bmp pcx:pcx jpeg2000:"jp2 j2k" webp:webp
  heif:"heic heif" avif:avif jxl:jxl raw:"dng cr2 nef")
names=(processor_file)
for entry in "${targets[@]}"; do names+=("read_${entry%%:*}"); done
PICTAVO_BUILD_DIR=$build bash "$root/scripts/build.sh" $(printf -- '--target fuzz_%s ' "${names[@]}")

mkdir -p "$build/findings"
# libjxl 0.7 frees with free() what it took with operator new, inside the
# library: not ours to report.
export ASAN_OPTIONS=${ASAN_OPTIONS:-alloc_dealloc_mismatch=0}
status=0
run() {  # target, seed files...
  local target=$1 corpus
  shift
  corpus=$(mktemp -d)
  [ $# -gt 0 ] && cp -- "$@" "$corpus/" 2>/dev/null || true
  echo "== fuzz_$target for ${seconds}s from $(ls "$corpus" | wc -l) seeds"
  if ! "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -seed="${PICTAVO_FUZZ_SEED:-1}" -timeout=10 \
      -rss_limit_mb=2560 -artifact_prefix="$build/findings/$target-" "$corpus" \
      >"$build/findings/$target.log" 2>&1; then
    echo "fuzz_$target found a problem: see $build/findings/$target.log"
    tail -n 30 "$build/findings/$target.log"
    status=1
  fi
  rm -rf "$corpus"
}
for entry in "${targets[@]}"; do
  codec=${entry%%:*}
  seeds=()
  # A camera RAW of megabytes takes seconds a try: small seeds only.
  size=()
  [ "$codec" = raw ] && size=(-size -64k)
  for ext in ${entry#*:}; do
    while IFS= read -r -d '' f; do seeds+=("$f"); done < <(
      find "$root/tests/data" "$root/tests/fuzz/seeds" -type f -iname "*.$ext" "${size[@]}" -print0)
  done
  run "read_$codec" "${seeds[@]}"
done
ini_seeds=()
while IFS= read -r -d '' f; do ini_seeds+=("$f"); done < <(
  find "$root/tests/fuzz/seeds/processor_file" "$root/resources/presets" -type f \
    \( -name '*.dat' -o -name '*.bps' -o -name '*.ini' \) -print0)
run processor_file "${ini_seeds[@]}"
exit $status
