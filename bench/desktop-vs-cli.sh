#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop program's run against pictavo-cli process on the same files
# and processor file: N photos of 1600x1071 resized to fit 800 px. The
# desktop run is handed to the running strip as `pictavo --box box1 FILES`
# (the run path of a drop) under Xvfb; its time runs from that start to the
# last output on disk. The command line's time is the whole process. Runs
# alternate, the medians are printed, and the longest the strip's event
# loop stalled during the desktop runs (a 10 ms timer's lateness,
# PICTAVO_E2E_LATENESS).
#   bench/desktop-vs-cli.sh [N]            # N = 300
# Knobs: RUNS (3), PICTAVO, PICTAVO_CLI.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
N=${1:-300}
RUNS=${RUNS:-3}
APP=${PICTAVO:-$here/../build/src/app/pictavo}
CLI=${PICTAVO_CLI:-$here/../build/src/cli/pictavo-cli}
ART=$(mktemp -d /tmp/desktop-vs-cli-art.XXXXXX)
. "$here/../tests/e2e/e2e_lib.sh"
need_tools Xvfb openbox xdotool dbus-daemon /usr/bin/convert
e2e_setup desktop-vs-cli pics out
use_data_folder
make_box_data "$WORK/data" ''
box=$WORK/data/Settings/box1.dat
printf '[General]\nOutFolder=%s\nAskOverwrite=0\nKeepDateTime=0\n[ImageProc]\nResize=1\n[PRM_Resize]\nWidth=800\nHeight=800\nKeepRatio=True\nAutoCrop=False\nFilter=5\n' \
  "$WORK/out" >"$box"

# One photo-like picture, copied N times (the same work for every file).
/usr/bin/convert -size 1600x1071 plasma:fractal -seed 7 -attenuate 0.4 +noise Gaussian \
  -quality 90 "$WORK/pics/p0000.jpg"
for i in $(seq 1 $((N - 1))); do cp "$WORK/pics/p0000.jpg" "$(printf '%s/pics/p%04d.jpg' "$WORK" "$i")"; done
files=("$WORK"/pics/*.jpg)

count_out() { local f=("$WORK"/out/*.jpg); [ -e "${f[0]}" ] && echo ${#f[@]} || echo 0; }
all_out() { [ "$(count_out)" -ge "$N" ]; }
last_output_time() { stat -c %.Y "$WORK"/out/*.jpg | sort -n | tail -1; }

export PICTAVO_E2E_LATENESS=1
start_desktop
start_pictavo
sleep 1
desktop=() cli=()
lates() { grep '^LATE ' "$APPLOG" | cut -d' ' -f2; }   # the stalls reported so far
: >"$WORK/stalls"
: >"$WORK/idle-stalls"
for r in $(seq "$RUNS"); do
  rm -f "$WORK"/out/*.jpg
  seen=$(lates | wc -l)
  t0=$EPOCHREALTIME
  "$APP" --box box1 "${files[@]}" >"$WORK/box.out" 2>&1
  wait_for 120 all_out || { echo "desktop run $r: only $(count_out) of $N outputs" >&2; exit 1; }
  desktop+=("$(awk -v a="$t0" -v b="$(last_output_time)" 'BEGIN { printf "%.3f", b - a }')")
  sleep 0.5   # the end of the run's own notices
  lates | tail -n +$((seen + 1)) >>"$WORK/stalls"
  rm -f "$WORK"/out/*.jpg
  seen=$(lates | wc -l)
  t0=$EPOCHREALTIME
  "$CLI" process --overwrite yes "$box" "${files[@]}" >/dev/null 2>&1
  cli+=("$(awk -v a="$t0" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }')")
  lates | tail -n +$((seen + 1)) >>"$WORK/idle-stalls"   # the strip idle: the machine's own share
  echo "run $r: desktop ${desktop[-1]} s, command line ${cli[-1]} s"
done
stalls() { # FILE WHEN
  awk -v when="$2" '$1 > m { m = $1 } $1 > 50 { over++ } END {
    printf "the strip'"'"'s event loop %s: %d stalls over 20 ms, %d over 50 ms, the longest %d ms (lateness of a 10 ms timer)\n", when, NR, over, m }' "$1"
}
stalls "$WORK/stalls" "during the desktop runs"
stalls "$WORK/idle-stalls" "idle, during the command line's runs"
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
d=$(median "${desktop[@]}") c=$(median "${cli[@]}")
awk -v d="$d" -v c="$c" -v n="$N" 'BEGIN { printf "%d photos of 1600x1071 to 800 px: desktop %.2f s, command line %.2f s (median), desktop / command line %.2f\n", n, d, c, d / c }'
