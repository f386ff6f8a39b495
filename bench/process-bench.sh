#!/usr/bin/env bash
# Times pictavo-cli process on the resize job against the libjpeg-turbo floor,
# ImageMagick, GraphicsMagick and libvips in one run, at one thread and at two
# cores (two files at once), and prints the ratios to the floor.
#   bench/process-bench.sh            # about 10 minutes; the corpus is built once
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/../scripts/build.sh" --target pictavo-cli
export OURS_RESIZE="$here/ours-resize.sh {threads} {outdir} {inputs}"
export TOOLS=${TOOLS:-"limit ours vips gm im"}
export JOBS=resize
export MODES=${MODES:-"1t 2t"}
export RESULTS=${RESULTS:-/tmp/pictavo-process-bench.md}
"$here/peers.sh"
cat "$RESULTS"
