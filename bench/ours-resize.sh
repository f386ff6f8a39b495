#!/usr/bin/env bash
# The peer benchmark's resize job done by pictavo-cli process: fit in
# 1024 x 768 keeping the ratio, filter 5 (Lanczos3), JPEG quality 80.
#   bench/ours-resize.sh THREADS OUTDIR INPUT...
set -euo pipefail
threads=$1 outdir=$2
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
cli=${PICTAVO_CLI:-$root/build/src/cli/pictavo-cli}
dat=$outdir/.resize.dat
cat > "$dat" <<DAT
[General]
SaveFormat=1
OutFolder=$outdir
AskOverwrite=0
KeepDateTime=0
[ImageProc]
Resize=1
[PRM_Resize]
Width=1024
Height=768
KeepRatio=True
AutoCrop=False
Filter=5
[JPEGSettings]
Quality=80
DAT
status=0
"$cli" process --jobs "$threads" --overwrite yes "$dat" "$@" || status=$?
rm -f "$dat"
exit $status
