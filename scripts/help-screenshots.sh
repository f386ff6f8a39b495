#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the help pages' pictures of the box editor and of a fixed box's
# settings from the program itself, under Xvfb with openbox, and writes
# them into resources/help/images; its logs go to $TMPDIR/pictavo-help-logs. The red-eye window's picture comes from
# the end-to-end test redeye_fixer.sh (its artefact redeye-100.png), which
# opens that window by a real drop.
# Usage: scripts/help-screenshots.sh PICTAVO
set -uo pipefail

APP=${1:?usage: help-screenshots.sh PICTAVO}
HERE=$(cd "$(dirname "$0")/.." && pwd)
IMAGES=$HERE/resources/help/images
ART=${TMPDIR:-/tmp}/pictavo-help-logs
. "$HERE/tests/e2e/e2e_lib.sh"
need_tools Xvfb openbox xdotool xwininfo xprop /usr/bin/import /usr/bin/convert
e2e_setup pictavo-help
use_data_folder
printf '[Window]\nFirstTime=0\nLanguage=en\nLeft=1100\nTop=40\nAutoHide=0\n' >"$WORK/data/Pictavo.ini"
start_x
start_openbox

APPLOG=$WORK/app.out
start_bg app "$APP"
wait_for 20 grep -q '^READY' "$APPLOG" || { bad "pictavo printed no READY"; finish; }
APPWIN=$(timeout 10 xdotool search --sync --onlyvisible --name 'Edit pictures in one drag' | head -1)
shot() { # WINDOW-TITLE FILE: the window with its frame
  local win x y w h
  win=$(timeout 10 xdotool search --sync --onlyvisible --name "$1" | head -1)
  [ -n "$win" ] || { bad "no window '$1'"; return 1; }
  sleep 0.8
  read -r x y w h <<<"$(win_geom "$win")"
  /usr/bin/import -window root "$WORK/shot.png"
  # The frame of openbox: 22 pixels of title above, 1 at the sides.
  /usr/bin/convert "$WORK/shot.png" -crop "$((w + 2))x$((h + 24))+$((x - 1))+$((y - 23))" +repage \
    -strip "$2" && ok "$2"
}

# The custom box editor, both pages.
xdotool windowactivate --sync "$APPWIN" key --clearmodifiers ctrl+1
wait_for 10 grep -q '^SHOWN fmProcessor' "$APPLOG" || { bad "no editor"; finish; }
sleep 0.5
read -r x y w h <<<"$(ctrl fmProcessor.txtDescription)"
xdotool mousemove $((x + 20)) $((y + h / 2)) click 1 type --delay 30 "Web pictures"
shot 'Custom box settings' "$IMAGES/box-editor-general.png"
read -r x y w h <<<"$(ctrl fmProcessor.PageControl1)"
xdotool mousemove $((x + 130)) $((y + 12)) click 1 sleep 0.8
read -r x y w h <<<"$(ctrl fmProcessor.lstProcs)"
xdotool mousemove $((x + 80)) $((y + 10)) click 1 sleep 0.3 key Home Down Down Down Down Down space \
  sleep 0.8
shot 'Custom box settings' "$IMAGES/box-editor-processing.png"
read -r x y w h <<<"$(ctrl fmProcessor.Button2)"
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1 sleep 0.8

# A fixed box's settings: a new Resize box opens them first.
xdotool windowactivate --sync "$APPWIN" key --clearmodifiers ctrl+r
wait_for 10 sh -c "[ \$(grep -c '^SHOWN fmProcessor' '$APPLOG') -ge 2 ]" || { bad "no settings"; finish; }
sleep 0.5
shot 'Resize Pictavo Settings' "$IMAGES/box-settings.png"
xdotool key Escape sleep 0.5
finish
