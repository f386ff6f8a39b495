#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end screenshots of the strip in each language: pictavo under Xvfb
# with openbox, "Language" set to "en" and then "zh_CN", one box of every
# kind; checks that each start comes up with boxes of the fixed width and
# keeps a picture of the window per language for a person to look at.
# Usage: strip_languages.sh PICTAVO ARTIFACT_FOLDER. Exits 77 (skipped) when
# a tool is missing. Only processes started here are stopped, by their PID.
set -uo pipefail

APP=${1:?usage: strip_languages.sh PICTAVO [ARTIFACT_FOLDER]}
ART=${2:-/tmp/pictavo-e2e-artifacts}
. "$(dirname "$0")/e2e_lib.sh"
need_tools Xvfb openbox xdotool xwininfo xprop /usr/bin/import /usr/bin/convert
e2e_setup pictavo-strip

start_x
start_openbox

for lang in en zh_CN; do
  data=$WORK/data-$lang
  make_box_data "$data" "Language=$lang\n"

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
  win=$(strip_window)
  if [ -n "$win" ]; then
    read -r x y w h <<<"$(win_geom "$win")"
    /usr/bin/import -window root "$WORK/screen.png"
    /usr/bin/convert "$WORK/screen.png" -crop "${w}x${h}+${x}+${y}" +repage -scale 200% \
      "$ART/strip-$lang.png" && ok "$lang: screenshot $ART/strip-$lang.png"
  else
    bad "$lang: no pictavo window"
  fi
  stop_pid "$pid"
done

finish
