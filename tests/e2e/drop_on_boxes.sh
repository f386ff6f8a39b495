#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end test of pictavo: under Xvfb with openbox, real drags from the
# pcmanfm-qt file manager onto the quick box's rotate-right button and onto
# a Resize box; checks the files written and keeps a screenshot.
# Usage: drop_on_boxes.sh PICTAVO ARTIFACT_FOLDER. Exits 77 (skipped) when a
# tool is missing. Only processes started here are stopped, by their PID.
set -uo pipefail

APP=${1:?usage: drop_on_boxes.sh PICTAVO [ARTIFACT_FOLDER]}
ART=${2:-/tmp/pictavo-e2e-artifacts}
. "$(dirname "$0")/e2e_lib.sh"
need_tools $DESKTOP_TOOLS /usr/bin/identify
e2e_setup pictavo-e2e pics out
use_data_folder

# ---------------------------------------------------------------- fixtures
/usr/bin/convert -size 64x48 'xc:rgb(255,0,0)' "$WORK/pics/1red.png"
/usr/bin/convert -size 60x40 'xc:rgb(0,255,0)' "$WORK/pics/2green.png"
/usr/bin/convert -size 60x40 'xc:rgb(0,0,255)' "$WORK/pics/3blue.png"
cat >"$WORK/data/Settings/box.dat" <<BOX
[General]
BoxCount=3
Counter=3
[Box_0]
DockPos=70
SettingFile=box1.dat
Visible=1
BoxType=0
BoxName=box1
[Box_1]
DockPos=120
SettingFile=box2.dat
Visible=1
BoxType=3
BoxName=box2
[Box_2]
DockPos=160
SettingFile=box3.dat
Visible=1
BoxType=2
BoxName=box3
BOX
cat >"$WORK/data/Settings/box1.dat" <<PROC
[General]
OutFolder=$WORK/out
AskOverwrite=0
[ImageProc]
Resize=1
[PRM_Resize]
Width=32
Height=24
KeepRatio=False
AutoCrop=False
PROC

# ---------------------------------------------------------------- X session
start_desktop

# ---------------------------------------------------------------- pictavo
start_pictavo
sleep 0.5  # let the window manager settle; a move re-prints the geometry
read -r QX QY QW QH <<<"$(geom BoxQuickProcessor)"
read -r BX BY BW BH <<<"$(geom box1)"
log "quick box at $QX,$QY ${QW}x$QH; box1 at $BX,$BY ${BW}x$BH"
[ "$QW" = 130 ] && [ "$QH" = 60 ] && [ "$BH" = 37 ] && ok "box geometry reported" || bad "geometry: $QW $QH $BH"
xprop -id "$APPWIN" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE && ok "window stays on top" \
  || bad "window is not kept above"

# ---------------------------------------------------------------- file manager
show_in_file_manager "$WORK/pics" 'rgb(255,0,0)'
RED=$(find_colour 'rgb(255,0,0)' $REGION)
GREEN=$(find_colour 'rgb(0,255,0)' $REGION)
BLUE=$(find_colour 'rgb(0,0,255)' $REGION)
log "icons: red@$RED green@$GREEN blue@$BLUE"

# ---------------------------------------------------------------- drop 1: rotate right
xdotool mousemove $RED click 1 sleep 0.3
xdnd_drag_to_strip $RED $((QX + 26 + 12)) $((QY + 12))
ASK=$(timeout 15 xdotool search --sync --onlyvisible --name 'Rotate Right' | head -1)
if [ -n "$ASK" ]; then
  ok "the rotate confirmation came up"
  /usr/bin/import -window root "$ART/confirmation.png"
  xdotool windowactivate --sync "$ASK" key --clearmodifiers Return
else
  bad "no confirmation for the rotate drop"
fi
if wait_for 20 has_size "$WORK/pics/1red.png" "48 64"; then ok "rotate right: 64x48 became 48x64"
else bad "rotate right: 1red.png is $(size_of "$WORK/pics/1red.png")"; fi

# ---------------------------------------------------------------- drop 2: Resize box
xdotool mousemove $GREEN click 1 sleep 0.3 keydown ctrl mousemove $BLUE click 1 sleep 0.2 keyup ctrl sleep 0.3
xdnd_drag_to_strip $BLUE $((BX + 110)) $((BY + 30))
if wait_for 20 has_size "$WORK/out/2green.png" "32 24" && wait_for 5 has_size "$WORK/out/3blue.png" "32 24"
then ok "resize box: both files written at 32x24"
else bad "resize box: out holds [$(ls "$WORK/out" | tr '\n' ' ')]"; fi
[ -f "$WORK/pics/2green.png" ] && [ -f "$WORK/pics/3blue.png" ] && ok "sources kept (the drop was a copy)" \
  || bad "a dropped source file vanished"
grep -q '^Width=32' "$WORK/data/Settings/box1.dat" && ok "shown values stored before the run" \
  || bad "box1.dat lost its width"

# ---------------------------------------------------------------- screenshot
sleep 0.5
/usr/bin/import -window root "$ART/screen.png"
read -r AX AY AW AH <<<"$(win_geom "$APPWIN")"
/usr/bin/convert "$ART/screen.png" -crop "$((AW + 20))x$((AH + 40))+$((AX - 10))+$((AY - 30))" +repage \
  "$ART/pictavo-window.png"
log "screenshots in $ART"

# ---------------------------------------------------------------- closing
xdotool windowactivate --sync "$APPWIN" key --clearmodifiers alt+F4
if wait_for 10 sh -c "! kill -0 $PID_app"; then
  grep -q '^Left=' "$WORK/data/Pictavo.ini" && ok "closing stored the window settings" \
    || bad "Pictavo.ini holds no window place"
else
  bad "pictavo did not close on alt+F4"
fi

[ "$FAILS" = 0 ] && { echo "e2e: all checks passed"; exit 0; }
echo "e2e: $FAILS check(s) failed"; cat "$WORK/app.err"
exit 1
