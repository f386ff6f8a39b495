#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How near the Resize key FastDownscale (JPEG decoded at a reduced DCT scale,
# then resized exactly) comes to the exact resize: both write PNG (lossless)
# for every photo of the peer corpus, and ImageMagick's compare gives the PSNR
# of each pair and the mean absolute difference in grey levels, per box.
#   bench/fast-downscale-psnr.sh            # boxes 1024x768 (the resize_sol job) and 320x320
# Knobs: BOXES ("1024x768 320x320"), COMPARE, CORPUS (/tmp/photo-bench/corpus, made by
# bench/peers.sh corpus), PICTAVO_CLI.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cli=${PICTAVO_CLI:-$here/../build/src/cli/pictavo-cli}
corpus=${CORPUS:-/tmp/photo-bench/corpus}
boxes=${BOXES:-"1024x768 320x320"}
compare=${COMPARE:-/usr/bin/compare}   # ImageMagick's (not a stand-in on the PATH)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
photos=("$corpus"/p*.jpg)
[ -e "${photos[0]}" ] || { echo "no corpus in $corpus (bench/peers.sh corpus)" >&2; exit 1; }

processor() {   # box fast outdir
  cat <<EOF
[General]
OutFolder=$3
AskOverwrite=0
KeepDateTime=0
SaveFormat=5
[ImageProc]
Resize=1
[PRM_Resize]
Width=${1%x*}
Height=${1#*x}
KeepRatio=True
AutoCrop=False
Filter=5
FastDownscale=$2
[PNGSettings]
Compression=1
EOF
}

for box in $boxes; do
  for fast in False True; do
    mkdir -p "$work/$box-$fast"
    processor "$box" "$fast" "$work/$box-$fast" > "$work/$box-$fast.dat"
    "$cli" process --jobs 2 --overwrite yes "$work/$box-$fast.dat" "${photos[@]}" > /dev/null
  done
  echo "box $box: photo, PSNR (dB), mean absolute difference (grey levels of 255)"
  for photo in "${photos[@]}"; do
    name=$(basename "$photo" .jpg)
    exact=$work/$box-False/$name.png fast=$work/$box-True/$name.png
    psnr=$("$compare" -metric PSNR "$exact" "$fast" null: 2>&1 || true)
    mae=$("$compare" -metric MAE "$exact" "$fast" null: 2>&1 | sed 's/.*(\(.*\))/\1/' || true)
    awk -v n="$name" -v p="$psnr" -v m="$mae" 'BEGIN { printf "  %-16s %6.2f  %.3f\n", n, p, m * 255 }'
  done | tee "$work/$box.txt"
  awk '{ p += $2; m += $3; if (min == "" || $2 < min) min = $2 } END {
    printf "  mean PSNR %.2f dB (lowest %.2f), mean absolute difference %.3f levels over %d photos\n",
      p / NR, min, m / NR, NR }' "$work/$box.txt"
done
