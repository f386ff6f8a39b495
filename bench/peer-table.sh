#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The project's peer table: the jobs of bench/jobs/ done by pictavo-cli
# process, against their floor (libjpeg-turbo decode + the job's encoder,
# measured in the same run) and the peers that can do the job where they are
# installed: libvips, ImageMagick (on the jobs of IM_JOBS only: it takes
# minutes a job) and the output format's own encoder tool, at one thread and
# at two cores, printed as ratios to the floor (lower is better), by wall time
# and by CPU time (less sensitive to other load on the machine). The decoded
# rotate is also set against a floor that decodes and encodes without the
# turn, the shrink-on-load resize (FastDownscale) against the full-decode
# floor, and HSL and colour balance against the level job.
#   bench/peer-table.sh                  # about 50 minutes; the corpus is built once
#   JOBS="resize blur" RUNS=5 bench/peer-table.sh
# Knobs: JOBS, RUNS (3), MODES ("1t 2t"), IMAGES (see peers.sh), IM_JOBS,
# PICTAVO_CLI, and NO_BUILD=1 to use the pictavo-cli already built.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ -n "${NO_BUILD:-}" ] || "$here/../scripts/build.sh" --target pictavo-cli >&2
export PICTAVO_CLI=${PICTAVO_CLI:-$here/../build/src/cli/pictavo-cli}
jobs=${JOBS:-"resize resize_sol rotate rotate_lossless level tiff blur png web web_avif web_jxl hsl balance watermark"}
for job in $jobs; do
  export "OURS_${job^^}=$here/ours-job.sh $job {threads} {outdir} {inputs}"
done
tools="limit limit2 ours"
if command -v vips > /dev/null; then tools+=" vips"; fi
if [ -x /usr/bin/convert ] && /usr/bin/convert -version 2> /dev/null | grep -q ImageMagick; then tools+=" im"; fi
if command -v cwebp > /dev/null && command -v avifenc > /dev/null && command -v cjxl > /dev/null; then
  tools+=" enc"
fi
export IM_JOBS=${IM_JOBS:-"web web_avif hsl balance watermark"}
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

def median_ratio(table, mode, job, tool, floor_job, floor_tool):
    mine = table.get((mode, job, tool), {})
    floor = table.get((mode, floor_job, floor_tool), {})
    pairs = [mine[r] / floor[r] for r in mine if r in floor and floor[r] > 0]
    return statistics.median(pairs) if pairs else None

def ratio(table, mode, job, tool, floor_tool="limit"):
    r = median_ratio(table, mode, job, tool, limit_for.get(job, job), floor_tool)
    return f"{r:.2f}x" if r is not None else "-"

walls, cpus = load("wall.tsv", wall), load("cpu.tsv", cpu)
names = {"ours": "ours", "vips": "libvips", "im": "ImageMagick", "enc": "encoder tool"}
tools = [t for t in names if any(k[2] == t for k in list(walls) + list(cpus))]
label = {"1t": "1 thread", "2t": "2 cores"}
for title, table in (("wall time", walls), ("CPU time", cpus)):
    print(f"\nRatio to the floor of the same run ({title}; lower is better)\n")
    head = [f"{label.get(m, m)}: {names[t]}" for m in modes for t in tools]
    print("| job | " + " | ".join(head) + " |")
    print("|---|" + "---|" * len(head))
    for job in jobs:
        cells = [ratio(table, m, job, t) for m in modes for t in tools]
        print(f"| {job} | " + " | ".join(cells) + " |")
        second = {"rotate": "rotate, to the floor without the turn",
                  "resize_sol": "resize_sol, to the full-decode floor"}
        if job in second:
            cells = [ratio(table, m, job, t, "limit2") for m in modes for t in tools]
            print(f"| {second[job]} | " + " | ".join(cells) + " |")
    # The colour passes against the level job: each job's ratio to its own
    # floor (the same decode + encode) over the level job's.
    if "level" in jobs:
        for job in ("hsl", "balance"):
            if job not in jobs:
                continue
            cells = []
            for m in modes:
                for t in tools:
                    a = median_ratio(table, m, job, t, job, "limit")
                    b = median_ratio(table, m, "level", t, "level", "limit")
                    cells.append(f"{a / b:.2f}x" if a and b else "-")
            print(f"| {job}, to the level job | " + " | ".join(cells) + " |")
print(f"\nRaw timings: {raw}")
PY
