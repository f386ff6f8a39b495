#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One peer-benchmark job done by pictavo-cli process with the processor file
# bench/jobs/JOB.dat, its outputs in OUTDIR.
#   bench/ours-job.sh JOB THREADS OUTDIR INPUT...
set -euo pipefail
job=$1 threads=$2 outdir=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
cli=${PICTAVO_CLI:-$here/../build/src/cli/pictavo-cli}
dat=$outdir/.$job.dat
# The watermark picture is made by peers.sh beside its corpus.
sed -e "s|@OUTDIR@|$outdir|" -e "s|@WATERMARK@|${WORK:-/tmp/photo-bench}/watermark.png|" \
  "$here/jobs/$job.dat" > "$dat"
status=0
"$cli" process --jobs "$threads" --overwrite yes "$dat" "$@" || status=$?
rm -f "$dat"
exit $status
