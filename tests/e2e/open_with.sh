#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end test of "Open with Pictavo": under Xvfb with openbox, Pictavo is
# the desktop's application for PNG pictures (its desktop entry, Exec with
# %F); three photos selected in pcmanfm-qt and opened (Return) reach the
# running strip through a second start, whose menu "Process 3 pictures
# with" comes up at the pointer; the box chosen in it writes the three
# outputs. Then the same from a terminal (`pictavo a b c`, `--box`, an
# unknown box), a folder dragged from the file manager onto a box, and a
# first start with files.
# Screenshots of the menu are kept.
# Usage: open_with.sh PICTAVO ARTIFACT_FOLDER. Exits 77 (skipped) when a
# tool is missing. Only processes started here are stopped, by their PID.
set -uo pipefail

APP=${1:?usage: open_with.sh PICTAVO [ARTIFACT_FOLDER]}
ART=${2:-/tmp/pictavo-e2e-artifacts}
. "$(dirname "$0")/e2e_lib.sh"
need_tools $DESKTOP_TOOLS /usr/bin/identify
e2e_setup pictavo-e2e pics out drop/album/inner
use_data_folder
make_box_data "$WORK/data" 'SearchDroppedFolders=1\n'
write_resize_box "$WORK/data/Settings/box1.dat" "$WORK/out" 32 24

# ---------------------------------------------------------------- fixtures
/usr/bin/convert -size 64x48 'xc:rgb(255,0,0)' "$WORK/pics/1red.png"
/usr/bin/convert -size 60x40 'xc:rgb(0,255,0)' "$WORK/pics/2green.png"
/usr/bin/convert -size 60x40 'xc:rgb(0,0,255)' "$WORK/pics/3blue.png"
/usr/bin/convert -size 40x40 'xc:rgb(255,255,0)' "$WORK/drop/album/4yellow.png"
/usr/bin/convert -size 40x40 'xc:rgb(255,0,255)' "$WORK/drop/album/inner/5magenta.png"
# The program's desktop entry as installed, pointing at this build, and the
# desktop's choice of it for PNG pictures.
mkdir -p "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME"
sed -e "s|^Exec=pictavo|Exec=$APP|" -e '/^TryExec=/d' \
  "$(dirname "$0")/../../resources/pictavo.desktop" >"$XDG_DATA_HOME/applications/pictavo.desktop"
printf '[Default Applications]\nimage/png=pictavo.desktop\n' >"$XDG_CONFIG_HOME/mimeapps.list"
grep -q '^Exec=.* %F$' "$XDG_DATA_HOME/applications/pictavo.desktop" && ok "desktop entry takes %F" \
  || bad "desktop entry has no %F"

outputs() { # N: the out folder holds N pictures of 32x24
  local n=0 f
  for f in "$WORK"/out/*.png; do [ "$(size_of "$f")" = "32 24" ] && n=$((n + 1)); done
  [ "$n" -ge "$1" ]
}
menu_shown() { # COUNT: the menu came up COUNT times
  [ "$(grep -c '^SHOWN mnuProcessWith$' "$APPLOG")" -ge "$1" ]
}
menu_item() { # ACTION -> X Y of its centre in the latest report
  local x y w h
  read -r x y w h <<<"$(ctrl "mnuProcessWith.$1")"
  echo $((x + w / 2)) $((y + h / 2))
}

# ---------------------------------------------------------------- X session
start_desktop
start_pictavo
sleep 0.5

# ---------------------------------------------------------------- open with, from pcmanfm-qt
show_in_file_manager "$WORK/pics" 'rgb(255,0,0)'
RED=$(find_colour 'rgb(255,0,0)' $REGION)
xdotool mousemove $RED click 1 sleep 0.3 key --clearmodifiers ctrl+a sleep 0.3 key --clearmodifiers Return
if wait_for 20 menu_shown 1; then
  ok "Open from pcmanfm-qt: the menu came up"
  sleep 0.5
  /usr/bin/import -window root "$ART/open-with-menu.png"
  grep -q '^CTRL mnuProcessWith.actProcessWithTitle ' "$APPLOG" || bad "the menu has no title"
  read -r MX MY <<<"$(menu_item actProcessWith_box1)"
  xdotool mousemove "$MX" "$MY" sleep 0.3 click 1
  if wait_for 20 outputs 3; then ok "the chosen box wrote three outputs"
  else bad "out holds [$(ls "$WORK/out" | tr '\n' ' ')]"; fi
else
  bad "Open from pcmanfm-qt showed no menu"
  /usr/bin/import -window root "$ART/open-with-no-menu.png"
fi
rm -f "$WORK"/out/*

# ---------------------------------------------------------------- the same from a terminal
"$APP" "$WORK/pics/1red.png" "$WORK/pics/2green.png" "$WORK/pics/3blue.png" >"$WORK/second.out" 2>&1
[ $? = 0 ] && ok "a second pictavo with files ends at once (0)" || bad "second start: $(cat "$WORK/second.out")"
if wait_for 15 menu_shown 2; then
  sleep 0.5
  /usr/bin/import -window root "$ART/terminal-menu.png"
  read -r MX MY <<<"$(menu_item actProcessWith_box1)"
  xdotool mousemove "$MX" "$MY" sleep 0.3 click 1
  wait_for 20 outputs 3 && ok "pictavo a b c: the chosen box wrote three outputs" \
    || bad "out holds [$(ls "$WORK/out" | tr '\n' ' ')]"
else
  bad "pictavo a b c showed no menu"
fi
rm -f "$WORK"/out/*

"$APP" --box box1 "$WORK/pics/1red.png" >"$WORK/box.out" 2>&1
[ $? = 0 ] && wait_for 20 outputs 1 && ok "--box box1 ran at once" || bad "--box: $(cat "$WORK/box.out")"
"$APP" --box 'No such box' "$WORK/pics/1red.png" >"$WORK/nobox.out" 2>&1
STATUS=$?
[ "$STATUS" = 1 ] && grep -q 'No such box' "$WORK/nobox.out" && ok "an unknown box is refused (1)" \
  || bad "unknown box: status $STATUS, $(cat "$WORK/nobox.out")"
rm -f "$WORK"/out/*

# ---------------------------------------------------------------- a folder dragged from the file manager
xdotool key --clearmodifiers Escape
stop_pid "$PID_fm"
start_file_manager "$WORK/drop"
xdotool windowmove "$FM" 40 200 windowsize "$FM" 640 480
sleep 1.5
read -r FX FY FW FH <<<"$(win_geom "$FM")"
# The one item, selected, shows in the highlight colour of the view.
xdotool mousemove $((FX + FW / 2)) $((FY + FH - 40)) click 1 sleep 0.3 key --clearmodifiers ctrl+a sleep 0.5
/usr/bin/import -window root "$ART/folder-selected.png"
FOLDER=$(find_colour 'rgb(48,140,198)' $FX $((FY + 60)) $FW $((FH - 60)))
read -r BX BY BW BH <<<"$(geom box1)"
if [ -n "$FOLDER" ]; then
  xdnd_drag_to_strip $FOLDER $((BX + 110)) $((BY + 30))
  if wait_for 20 outputs 2 && [ -f "$WORK/out/4yellow.png" ] && [ -f "$WORK/out/5magenta.png" ]
  then ok "a folder dropped from the file manager: its pictures, the inner folder's too, written"
  else bad "folder drop: out holds [$(ls "$WORK/out" | tr '\n' ' ')]"; fi
else
  bad "the selected folder was not found on screen (see folder-selected.png)"
fi

# ---------------------------------------------------------------- a first start with files
xdotool windowactivate --sync "$APPWIN" key --clearmodifiers alt+F4
wait_for 10 sh -c "! kill -0 $PID_app" || bad "pictavo did not close on alt+F4"
rm -f "$WORK"/out/*
APPLOG=$WORK/first.out
start_bg first "$APP" "$WORK/pics/1red.png" "$WORK/pics/2green.png"
if wait_for 20 menu_shown 1; then
  ok "a first start with files: the menu came up once the strip was there"
  sleep 0.5
  read -r MX MY <<<"$(menu_item actProcessWith_box1)"
  xdotool mousemove "$MX" "$MY" sleep 0.3 click 1
  wait_for 20 outputs 2 && ok "a first start with files: the chosen box wrote both" \
    || bad "first start: out holds [$(ls "$WORK/out" | tr '\n' ' ')]"
else
  bad "a first start with files showed no menu"
fi

finish
