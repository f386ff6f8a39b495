#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Camera RAW on a 20-megapixel DNG (the test chart's mosaic tiled 3 x 3,
# with a full-size JPEG preview; bench_raw --write-dng): our reader
# (bench_raw) against LibRaw's own dcraw_emu with the same settings, the
# whole development and the half-size one, and our 320-pixel picture from
# the embedded preview. Medians of $RUNS runs (the machine may be shared),
# wall time. Goals: ours at most 1.1 x dcraw_emu; the 320-pixel picture
# under 30 ms.
#
#   bench/raw-peers.sh            # build dir: $PICTAVO_BUILD_DIR or build/
#   RUNS=9 bench/raw-peers.sh
#
# dcraw_emu's settings as ours: the camera's white balance (-w), sRGB (-o 1),
# no automatic brightening (-W), the sRGB curve (-g 2.4 12.92), 8 bits, the
# picture written as PPM to /dev/null (-Z -).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PICTAVO_BUILD_DIR:-$root/build}
runs=${RUNS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

command -v dcraw_emu >/dev/null || { echo "missing dcraw_emu (scripts/setup-deps.sh)" >&2; exit 1; }
[ -x "$build/bench/bench_raw" ] || bash "$root/scripts/build.sh" --target bench_raw
"$build/bench/bench_raw" --write-dng "$work/big.dng"

median_ms() {  # the median wall time of a command over $runs runs, in milliseconds
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
  done | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

settings=(-w -o 1 -W -g 2.4 12.92 -Z -)
tool_full=$(median_ms dcraw_emu "${settings[@]}" "$work/big.dng")
tool_half=$(median_ms dcraw_emu -h "${settings[@]}" "$work/big.dng")
# bench_raw's medians, in milliseconds (real time).
ours=$(PICTAVO_RAW_FILE=$work/big.dng "$build/bench/bench_raw" --benchmark_repetitions="$runs" \
         --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
       awk -F, '$1 ~ /_median"?$/ { gsub(/"/, "", $1); sub(/\/real_time_median$|_median$/, "", $1); print $1, $3 }')
our() { awk -v n="$1" '$1 == n { print $2 }' <<<"$ours"; }
printf '%-28s %10s %10s %7s\n' "20 MP DNG" "ours ms" "dcraw_emu" ratio
awk -v o="$(our develop)" -v t="$tool_full" 'BEGIN { printf "%-28s %10.0f %10.0f %7.2f\n", "whole development", o, t, o / t }'
awk -v o="$(our half_size)" -v t="$tool_half" 'BEGIN { printf "%-28s %10.0f %10.0f %7.2f\n", "half size (dcraw_emu -h)", o, t, o / t }'
awk -v o="$(our thumbnail_320_from_preview)" 'BEGIN { printf "%-28s %10.1f %10s %7s\n", "320 px from the preview", o, "-", "-" }'
