#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scale-bench.sh -- what large batches cost besides the pictures: a rerun of
# a finished job with --skip-existing against its first run, and the first
# run with --report against it without. The job: FILES copies of one photo
# in nested folders, resized to fit 1024 x 768 (bench/jobs/resize.dat) into
# a mirrored output tree, as docs/scale-out.md runs it.
#
#   bench/scale-bench.sh [PHOTO]    # default: a photo WIDTH (3000) pixels wide
#                                   # made from tests/data/imaging/jpeg/Reagan.jpg
# Knobs: FILES (1000), RUNS (5), WIDTH, PICTAVO_CLI, WORK (/tmp/pictavo-scale-bench)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cli=${PICTAVO_CLI:-$here/../build/src/cli/pictavo-cli}
files=${FILES:-1000}
runs=${RUNS:-5}
work=${WORK:-/tmp/pictavo-scale-bench}
for tool in hyperfine jq; do
  command -v "$tool" >/dev/null || { echo "scale-bench: needs $tool" >&2; exit 2; }
done

rm -rf "$work"
mkdir -p "$work/photos" "$work/out"
photo=${1:-}
if [ -z "$photo" ]; then
  photo=$work/photo.jpg
  vips resize "$here/../tests/data/imaging/jpeg/Reagan.jpg[autorotate]" "$photo[Q=90]" \
    "$(vipsheader -f width "$here/../tests/data/imaging/jpeg/Reagan.jpg" |
      awk -v w="${WIDTH:-3000}" '{ printf "%.4f", w / $1 }')"
fi
for ((i = 0; i < files; ++i)); do
  folder=$work/photos/$((i % 10))/$((i % 7))
  mkdir -p "$folder"
  cp "$photo" "$folder/IMG_$(printf %04d $((i / 70))).JPG"
done
find "$work/photos" -type f -iname '*.jpg' -print0 >"$work/photos.list"
sed "s|@OUTDIR@|$work/out|" "$here/jobs/resize.dat" >"$work/resize.dat"
echo "scale-bench: $(tr -cd '\0' <"$work/photos.list" | wc -c) copies of $photo" \
  "($(vipsheader "$photo" 2>/dev/null || echo photo))"

run="$cli process --keep-originals no --relative-to $work/photos -0 --files-from $work/photos.list $work/resize.dat"
clean="rm -rf $work/out $work/report.jsonl && mkdir $work/out"
hyperfine --runs "$runs" --prepare "$clean" --export-json "$work/first.json" \
  -n first "$run" -n first-report "$run --report $work/report.jsonl"
# A finished job: every output there.
eval "$clean" && $run 2>/dev/null
hyperfine --runs "$runs" --warmup 1 --export-json "$work/rerun.json" \
  -n rerun "$run --skip-existing" -n rerun-report "$run --skip-existing --report $work/report.jsonl"

median() { jq -r --arg n "$2" '.results[] | select(.command == $n) | .median' "$1"; }
first=$(median "$work/first.json" first)
report=$(median "$work/first.json" first-report)
rerun=$(median "$work/rerun.json" rerun)
rerunReport=$(median "$work/rerun.json" rerun-report)
# The report's own cost shows best on the rerun, where no picture hides it.
awk -v f="$first" -v r="$report" -v s="$rerun" -v sr="$rerunReport" -v n="$files" 'BEGIN {
  printf "first run of %d files:        %8.3f s (median)\n", n, f
  printf "first run with --report:     %8.3f s  (%+.2f %%)\n", r, 100 * (r - f) / f
  printf "rerun with --skip-existing:  %8.3f s  (%.2f %% of the first run)\n", s, 100 * s / f
  printf "rerun with --report as well: %8.3f s  (report: %+.1f ms, %+.3f %% of the first run)\n",
    sr, 1000 * (sr - s), 100 * (sr - s) / f
}'
