#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Decoding a 12-megapixel HEIC, AVIF, JPEG XL and WebP file: our reader
# (bench_decode) against the formats' own decoder tools on the same files in
# the same run. Both sides are measured in wall time and in CPU time (user +
# system, worker threads included; the fairer one on a shared machine), each
# the best of $RUNS runs. Both decode in one thread: avifdec by default, our
# AVIF reader as set in avif_codec.cpp.
#
#   bench/decode-peers.sh            # build dir: $PICTAVO_BUILD_DIR or build/
#   RUNS=5 bench/decode-peers.sh
#
# The tools write outputs that cost little to write: heif-convert and avifdec
# a .y4m (planar YUV as decoded: no RGB conversion at all, which our reader
# does), djxl and dwebp a .ppm. Goal: ours at most 1.1 x the tool.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PICTAVO_BUILD_DIR:-$root/build}
runs=${RUNS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for tool in convert heif-enc heif-convert avifenc avifdec cjxl djxl cwebp dwebp; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup-deps.sh)" >&2; exit 1; }
done
[ -x "$build/bench/bench_decode" ] || bash "$root/scripts/build.sh" --target bench_decode

# A photo with detail everywhere: the test camera photo tiled and scaled to 4000 x 3000.
photo=$root/tests/data/imaging/jpeg/bug143608-comment.jpg
convert "$photo" "$photo" +append "$photo" "$photo" +append -append \
  -resize '4000x3000!' -quality 95 "$work/photo.jpg"
heif-enc -q 80 "$work/photo.jpg" -o "$work/photo.heic" >/dev/null
avifenc -s 6 --min 20 --max 30 "$work/photo.jpg" "$work/photo.avif" >/dev/null
cjxl -d 1 --lossless_jpeg=0 "$work/photo.jpg" "$work/photo.jxl" 2>/dev/null
cwebp -quiet -q 80 "$work/photo.jpg" -o "$work/photo.webp"

measure() {  # "wall cpu": the best wall and user+system seconds of a command over $runs runs
  local wall="" cpu="" t
  for _ in $(seq "$runs"); do
    t=$( { TIMEFORMAT='%R %U %S'; time "$@" >/dev/null 2>&1; } 2>&1)
    read -r wall cpu < <(awk -v w="$wall" -v c="$cpu" -v t="$t" 'BEGIN {
      split(t, f, " "); r = f[1]; u = f[2] + f[3]
      print (w == "" || r < w) ? r : w, (c == "" || u < c) ? u : c }')
  done
  echo "$wall $cpu"
}

printf '%-6s %10s %10s %7s %10s %10s %7s  %s\n' format "ours wall" "tool wall" ratio \
  "ours CPU" "tool CPU" ratio tool
for entry in "heic:heif-convert {in} {out}.y4m" "avif:avifdec {in} {out}.y4m" \
             "jxl:djxl {in} {out}.ppm" "webp:dwebp -ppm {in} -o {out}.ppm"; do
  ext=${entry%%:*}
  cmd=${entry#*:}
  in=$work/photo.$ext
  cmd=${cmd//\{in\}/$in}
  cmd=${cmd//\{out\}/$work/out}
  # shellcheck disable=SC2086
  tool=$(measure $cmd)
  # bench_decode reports milliseconds per decode: wall (real_time) and CPU.
  ours=$(PICTAVO_DECODE_FILES=$in "$build/bench/bench_decode" --benchmark_repetitions="$runs" \
           --benchmark_report_aggregates_only=false --benchmark_format=csv 2>/dev/null |
         awk -F, 'NR > 1 && $1 !~ /_(mean|median|stddev|cv)"?$/ {
           if (w == "" || $3 < w) w = $3; if (c == "" || $4 < c) c = $4 } END { print w, c }')
  awk -v o="$ours" -v t="$tool" -v f="$ext" -v c="${cmd%% *}" 'BEGIN {
    split(o, a, " "); split(t, b, " ")
    printf "%-6s %10.0f %10.0f %7.2f %10.0f %10.0f %7.2f  %s\n", f, a[1], b[1] * 1000,
      a[1] / (b[1] * 1000), a[2], b[2] * 1000, a[2] / (b[2] * 1000), c }'
done
