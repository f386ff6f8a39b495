#!/usr/bin/env bash
# End-to-end screenshots of the strip in each language: pictavo under Xvfb
# with openbox, "Language" set to "en" and then "zh_CN", one box of every
# kind; checks that each start comes up with boxes of the fixed width and
# keeps a picture of the window per language for a person to look at.
# Usage: strip_languages.sh PICTAVO ARTIFACT_FOLDER. Exits 77 (skipped) when
# a tool is missing. Only processes started here are stopped, by their PID.
set -uo pipefail

APP=${1:?usage: strip_languages.sh PICTAVO [ARTIFACT_FOLDER]}
ART=${2:-/tmp/pictavo-e2e-artifacts}
for tool in Xvfb openbox xdotool xwininfo xprop /usr/bin/import /usr/bin/convert; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -x "$APP" ] || { echo "FAIL: no program at $APP"; exit 1; }

WORK=$(mktemp -d /tmp/pictavo-strip.XXXXXX)
mkdir -p "$ART" "$WORK/home"
install -d -m 700 "$WORK/runtime"
PIDS=()
FAILS=0
ok() { printf '[ OK ] %s\n' "$*"; }
bad() { printf '[FAIL] %s\n' "$*"; FAILS=$((FAILS + 1)); }
stop_pid() { # PID: ask it to end, then force it after 3 s, and reap it
  kill "$1" 2>/dev/null || return 0
  local n
  for n in $(seq 15); do kill -0 "$1" 2>/dev/null || break; sleep 0.2; done
  kill -KILL "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}
cleanup() {
  local i
  for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do stop_pid "${PIDS[i]}"; done
  rm -rf "$WORK"
}
trap cleanup EXIT
wait_for() { # SECONDS CMD...: poll CMD every 0.2 s until it succeeds
  local end=$((SECONDS + $1)); shift
  until "$@" >/dev/null 2>&1; do ((SECONDS >= end)) && return 1; sleep 0.2; done
}

export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_CACHE_HOME=$WORK/home/.cache \
       XDG_RUNTIME_DIR=$WORK/runtime PICTAVO_E2E=1 QT_QPA_PLATFORM=xcb
unset SESSION_MANAGER

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.out" 2>&1 &
PIDS+=($!)
wait_for 10 test -s "$WORK/display" || { echo "FAIL: Xvfb did not start"; exit 1; }
DISPLAY=":$(head -1 "$WORK/display")"
export DISPLAY
openbox >"$WORK/openbox.out" 2>&1 &
PIDS+=($!)
wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || bad "openbox not up"

for lang in en zh_CN; do
  data=$WORK/data-$lang
  mkdir -p "$data/Settings"
  printf '[Window]\nLanguage=%s\nFirstTime=0\n' "$lang" >"$data/Pictavo.ini"
  {
    printf '[General]\nBoxCount=5\nCounter=5\n'
    n=0
    for kind in 0 3 2 1 4; do # Resize, Brightness/Contrast, HSL, Color balance, custom
      printf '[Box_%d]\nDockPos=%d\nSettingFile=box%d.dat\nVisible=1\nBoxType=%d\nBoxName=box%d\n' \
        "$n" $((100 + n * 50)) $((n + 1)) "$kind" $((n + 1))
      n=$((n + 1))
    done
  } >"$data/Settings/box.dat"
  printf '[General]\nDescription=Web pictures\n' >"$data/Settings/box5.dat"

  out=$WORK/app-$lang.out
  PICTAVO_HOME=$data "$APP" >"$out" 2>"$WORK/app-$lang.err" &
  pid=$!
  PIDS+=($pid)
  if ! wait_for 20 grep -q '^READY' "$out"; then
    bad "$lang: pictavo printed no READY"; cat "$WORK/app-$lang.err"; continue
  fi
  sleep 0.5  # let the window manager settle
  widths=$(grep '^GEOM ' "$out" | awk '{print $5}' | sort -u | tr '\n' ' ')
  [ "$widths" = "130 " ] && ok "$lang: every box is 130 pixels wide" || bad "$lang: box widths $widths"
  [ "$(grep -c '^GEOM box' "$out")" -ge 5 ] && ok "$lang: five boxes shown" || bad "$lang: boxes missing"
  win=$(timeout 10 xdotool search --sync --onlyvisible --name 'Edit pictures in one drag' | head -1)
  if [ -n "$win" ]; then
    read -r x y w h <<<"$(xwininfo -id "$win" | awk '/Absolute upper-left X/{x=$NF}
      /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x,y,w,h}')"
    /usr/bin/import -window root "$WORK/screen.png"
    /usr/bin/convert "$WORK/screen.png" -crop "${w}x${h}+${x}+${y}" +repage -scale 200% \
      "$ART/strip-$lang.png" && ok "$lang: screenshot $ART/strip-$lang.png"
  else
    bad "$lang: no pictavo window"
  fi
  stop_pid "$pid"
done

[ "$FAILS" = 0 ] && { echo "e2e: all checks passed"; exit 0; }
echo "e2e: $FAILS check(s) failed"
exit 1
