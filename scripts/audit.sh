#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The hostile-user audit of pictavo-cli at full scale: every malformed test
# file and MUTANTS mutated copies of the test pictures of tests/data/imaging,
# real and malformed, in every format read (default 5000) through `info` and `apply` (a whole decode and encode) under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the peak memory of
# every file through the ordinary build. A crash is a signal, a sanitizer
# report or a run over CPU_SECONDS of processor time (default 60; the wall
# clock, which a busy machine stretches, only stops a run after ten times
# that); an error message with status 1 is the right answer to a damaged
# file. Crashing files are kept in
# build-asan/audit-findings/. Prints the figures; exit 1 on any crash.
# The mutations start from a fixed seed (PICTAVO_AUDIT_SEED, default 1).
set -euo pipefail
mutants=${1:-5000}
cpu_s=${CPU_SECONDS:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
pictures=$root/tests/data/imaging
asan=${PICTAVO_ASAN_BUILD_DIR:-$root/build-asan}
plain=${PICTAVO_BUILD_DIR:-$root/build}

# The same sanitizer build as CI's, with only the command-line tool.
PICTAVO_BUILD_DIR=$asan \
  PICTAVO_CMAKE_ARGS="-DPICTAVO_ASAN=ON -DPICTAVO_BUILD_GUI=OFF -DPICTAVO_BUILD_BENCH=OFF" \
  bash "$root/scripts/build.sh" --target pictavo-cli
PICTAVO_BUILD_DIR=$plain bash "$root/scripts/build.sh" --target pictavo-cli

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/files" "$asan/audit-findings"
cp "$pictures"/malformed/* "$work/files/"
rm -f "$work/files/"*.md

# Mutants: flipped bytes, cut files, repeated or inserted runs, and header
# fields set to extremes, each kept under its seed's extension.
python3 - "$work/files" "$mutants" "${PICTAVO_AUDIT_SEED:-1}" "$pictures" <<'EOF'
import os, random, sys
out, count, seed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
seeds = []
for folder in sys.argv[4:]:
    for dirpath, _, names in os.walk(folder):
        for n in names:
            if n.lower().endswith(('.jpg', '.jpeg', '.png', '.tif', '.tiff', '.gif', '.bmp', '.pcx', '.jp2',
                                   '.j2k', '.webp', '.heic', '.heif', '.avif', '.jxl')):
                seeds.append(os.path.join(dirpath, n))
seeds.sort()
rng = random.Random(seed)
for i in range(count):
    path = rng.choice(seeds)
    data = bytearray(open(path, 'rb').read())
    for _ in range(rng.randint(1, 3)):
        kind = rng.randrange(5)
        if not data:
            data = bytearray(b'\0')
        if kind == 0:
            for _ in range(rng.randint(1, 8)):
                data[rng.randrange(len(data))] = rng.randrange(256)
        elif kind == 1:
            data = data[:rng.randrange(len(data) + 1)]
        elif kind == 2:
            a = rng.randrange(len(data)); b = min(len(data), a + rng.randint(1, 512))
            data[a:a] = data[a:b] * rng.randint(1, 8)
        elif kind == 3:
            a = rng.randrange(len(data) + 1)
            data[a:a] = bytes(rng.randrange(256) for _ in range(rng.randint(1, 64)))
        else:
            a = rng.randrange(min(len(data), 256))
            data[a:a + 4] = rng.choice([b'\xff\xff\xff\xff', b'\0\0\0\0', b'\x7f\xff\xff\xff', b'\x80\0\0\0'])
    ext = os.path.splitext(path)[1]
    open(os.path.join(out, 'm%05d%s' % (i, ext)), 'wb').write(data)
EOF

# libjxl 0.7 frees with free() what it took with operator new, inside the
# library: not ours to report.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:alloc_dealloc_mismatch=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export asan cpu_s work findings=$asan/audit-findings plain
one() {  # file: prints "crash FILE" and/or "peak KB FILE"
  local f=$1 name status err
  name=$(basename "$f")
  for command in info apply; do
    err=$work/$name.$command.err
    local args=(info -- "$f")
    [ $command = apply ] &&
      args=(apply --effect Rotate --set Rotate=True --set Angle=90 -- "$f" "$work/$name.out.png")
    set +e
    (ulimit -t "$cpu_s" && exec timeout $((cpu_s * 10)) "$asan/src/cli/pictavo-cli" "${args[@]}") \
      >/dev/null 2>"$err"
    status=$?
    set -e
    if [ $status -gt 1 ] || grep -qE "Sanitizer|runtime error" "$err"; then
      echo "crash $command $status $name"
      cp "$f" "$findings/"
      cp "$err" "$findings/$name.$command.log"
    fi
    rm -f "$err" "$work/$name.out.png"
  done
  # Peak memory of the whole decode and encode in the ordinary build.
  /usr/bin/time -f "peak %M $name" "$plain/src/cli/pictavo-cli" apply --effect Rotate \
    --set Rotate=True --set Angle=90 -- "$f" "$work/$name.peak.png" >/dev/null 2>"$work/$name.time" || true
  tail -n 1 "$work/$name.time"
  rm -f "$work/$name.time" "$work/$name.peak.png"
}
export -f one
find "$work/files" -type f -print0 | xargs -0 -n 1 -P "${JOBS:-2}" bash -c 'one "$0"' >"$work/results"

tried=$(find "$work/files" -type f | wc -l)
crashes=$(grep -c '^crash ' "$work/results" || true)
echo "files tried: $tried (each through info and apply under ASan and UBSan)"
echo "crashes: $crashes"
grep '^crash ' "$work/results" || true
echo "worst peak memory (apply, ordinary build):"
grep '^peak ' "$work/results" | sort -k2 -n -r | awk 'NR <= 5 {printf "  %d MB  %s\n", $2 / 1024, $3}'
[ "$crashes" -eq 0 ]
