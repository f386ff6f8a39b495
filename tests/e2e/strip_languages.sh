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
. "$(dirname "$0")/e2e_lib.sh"
cleanup() {
  stop_all
  rm -rf "$WORK"
}
trap cleanup EXIT

export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_CACHE_HOME=$WORK/home/.cache \
       XDG_RUNTIME_DIR=$WORK/runtime PICTAVO_E2E=1 QT_QPA_PLATFORM=xcb
unset SESSION_MANAGER

start_x
start_openbox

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

  start_bg "app_$lang" env PICTAVO_HOME="$data" "$APP"
  eval "pid=\$PID_app_$lang"
  out=$WORK/app_$lang.out
  if ! wait_for 20 grep -q '^READY' "$out"; then
    bad "$lang: pictavo printed no READY"; cat "$WORK/app_$lang.err"; continue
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

finish
