#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The project's peer table: the seven jobs of bench/jobs/ done by
# pictavo-cli process, against the libjpeg-turbo floor (decode + encode,
# measured in the same run) and libvips when it is installed, at one thread
# and at two cores, printed as ratios to the floor (lower is better), by
# wall time and by CPU time (less sensitive to other load on the machine).
#   bench/peer-table.sh                  # about 25 minutes; the corpus is built once
#   JOBS="resize blur" RUNS=5 bench/peer-table.sh
# Knobs: JOBS, RUNS (3), MODES ("1t 2t"), IMAGES (see peers.sh), PICTAVO_CLI,
# and NO_BUILD=1 to use the pictavo-cli already built.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ -n "${NO_BUILD:-}" ] || "$here/../scripts/build.sh" --target pictavo-cli >&2
export PICTAVO_CLI=${PICTAVO_CLI:-$here/../build/src/cli/pictavo-cli}
jobs=${JOBS:-"resize rotate rotate_lossless level tiff blur png"}
for job in $jobs; do
  export "OURS_${job^^}=$here/ours-job.sh $job {threads} {outdir} {inputs}"
done
tools="limit ours"
if command -v vips > /dev/null; then tools+=" vips"; fi
export TOOLS=$tools JOBS=$jobs MODES=${MODES:-"1t 2t"}
export RESULTS=${RESULTS:-/tmp/pictavo-peer-results.md}
# Only the raw timings of this run are read below.
export WORK=${WORK:-/tmp/photo-bench}
before=$(ls -d "$WORK"/raw/* 2> /dev/null | tail -1 || true)
"$here/peers.sh" >&2
raw=$(ls -d "$WORK"/raw/* | tail -1)
[ "$raw" != "$before" ] || { echo "peer-table: no new timings in $WORK/raw" >&2; exit 1; }
python3 - "$raw" "$MODES" "$JOBS" <<'PY'
import statistics, sys
raw, modes, jobs = sys.argv[1], sys.argv[2].split(), sys.argv[3].split()
limit_for = {"rotate_lossless": "rotate"}  # compared with the decoded rotate floor

def load(name, parse):
    table = {}
    try:
        for line in open(f"{raw}/{name}"):
            parse(table, line.rstrip("\n").split("\t"))
    except FileNotFoundError:
        pass
    return table

def wall(table, f):  # mode job tool round seconds
    table.setdefault((f[0], f[1], f[2]), {})[int(f[3])] = float(f[4])

def cpu(table, f):   # mode job tool user+sys, one line a run in run order
    u, s = f[3].split("+")
    def secs(t):
        m, x = t.rstrip("s").split("m")
        return 60 * float(m) + float(x)
    runs = table.setdefault((f[0], f[1], f[2]), {})
    runs[len(runs)] = secs(u) + secs(s)

def ratio(table, mode, job, tool):
    mine = table.get((mode, job, tool), {})
    floor = table.get((mode, limit_for.get(job, job), "limit"), {})
    pairs = [mine[r] / floor[r] for r in mine if r in floor and floor[r] > 0]
    return f"{statistics.median(pairs):.2f}x" if pairs else "-"

walls, cpus = load("wall.tsv", wall), load("cpu.tsv", cpu)
tools = ["ours", "vips"]
label = {"1t": "1 thread", "2t": "2 cores"}
for title, table in (("wall time", walls), ("CPU time", cpus)):
    print(f"\nRatio to the libjpeg-turbo floor of the same run ({title}; lower is better)\n")
    head = [f"{label.get(m, m)}: {'ours' if t == 'ours' else 'libvips'}" for m in modes for t in tools]
    print("| job | " + " | ".join(head) + " |")
    print("|---|" + "---|" * len(head))
    for job in jobs:
        cells = [ratio(table, m, job, t) for m in modes for t in tools]
        print(f"| {job} | " + " | ".join(cells) + " |")
print(f"\nRaw timings: {raw}")
PY
