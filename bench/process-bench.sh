#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The resize row of the peer table alone (bench/peer-table.sh runs all of
# them), with ImageMagick and GraphicsMagick beside libvips.
#   bench/process-bench.sh            # about 10 minutes; the corpus is built once
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/../scripts/build.sh" --target pictavo-cli
export OURS_RESIZE="$here/ours-job.sh resize {threads} {outdir} {inputs}"
export TOOLS=${TOOLS:-"limit ours vips gm im"}
export JOBS=resize
export MODES=${MODES:-"1t 2t"}
export RESULTS=${RESULTS:-/tmp/pictavo-process-bench.md}
"$here/peers.sh"
cat "$RESULTS"
