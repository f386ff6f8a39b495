#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end test of the processor editor: under Xvfb with openbox, a person
# creates a custom box with Ctrl+1 (description, Resize to half size on,
# output into a sub-folder), drops a picture on it from pcmanfm-qt and finds
# the result; then opens "设置..." on the box, sets the output format to PNG,
# and a second drop writes a PNG. Keeps screenshots of the editor on two
# pages and of the format dialog.
# Usage: editor_boxes.sh PICTAVO ARTIFACT_FOLDER. Exits 77 (skipped) when a
# tool is missing. Only processes started here are stopped, by their PID.
set -uo pipefail

APP=${1:?usage: editor_boxes.sh PICTAVO [ARTIFACT_FOLDER]}
ART=${2:-/tmp/pictavo-e2e-artifacts}
. "$(dirname "$0")/e2e_lib.sh"
need_tools $DESKTOP_TOOLS /usr/bin/identify
e2e_setup pictavo-e2e pics out
use_data_folder

# ---------------------------------------------------------------- fixtures
/usr/bin/convert -size 64x48 'xc:rgb(255,0,0)' "$WORK/pics/1red.png"
/usr/bin/convert -size 64x48 'xc:rgb(0,255,0)' -quality 95 "$WORK/pics/2green.jpg"

# ---------------------------------------------------------------- X session
start_desktop

# ---------------------------------------------------------------- pictavo
start_pictavo
sleep 0.5
shown_count() { grep -c "^SHOWN $1\$" "$APPLOG"; }
shot_window() { # NAME FILE: screenshot of the window whose report is NAME
  local x y w h
  read -r x y w h <<<"$(ctrl "$1")"
  /usr/bin/import -window root "$WORK/shot.png"
  /usr/bin/convert "$WORK/shot.png" -crop "$((w + 20))x$((h + 40))+$((x - 10))+$((y - 30))" +repage "$2"
}

# ---------------------------------------------------------------- Ctrl+1: a new custom box
xdotool windowactivate --sync "$APPWIN" key --clearmodifiers ctrl+1
wait_shown fmProcessor 1 && ok "Ctrl+1 opened the editor" || { bad "no editor after Ctrl+1"; exit 1; }
sleep 0.5
type_into fmProcessor.txtDescription "Half size"
type_into fmProcessor.txtOutSubFolder "small"
/usr/bin/import -window root "$WORK/shot.png"
read -r EX EY EW EH <<<"$(ctrl fmProcessor.PageControl1)"
/usr/bin/convert "$WORK/shot.png" -crop "$((EW + 40))x$((EH + 80))+$((EX - 16))+$((EY - 40))" +repage \
  "$ART/editor-general.png"
# The second tab, "Image processing", right of "General".
xdotool mousemove $((EX + 130)) $((EY + 12)) click 1 sleep 0.8
read -r LX LY LW LH <<<"$(ctrl fmProcessor.lstProcs)"
[ -n "$LX" ] && ok "the procedure list is shown" || bad "no procedure list reported"
# A click on the first item's caption selects it; the keys go to the
# sixth, "Resize Image", and Space ticks it.
xdotool mousemove $((LX + 80)) $((LY + 10)) click 1 sleep 0.3 \
        key Home Down Down Down Down Down space sleep 0.8
type_into fmProcessor.seResizeW 32
type_into fmProcessor.seResizeH 24
/usr/bin/import -window root "$WORK/shot.png"
/usr/bin/convert "$WORK/shot.png" -crop "$((EW + 40))x$((EH + 80))+$((EX - 16))+$((EY - 40))" +repage \
  "$ART/editor-resize.png"
click_ctrl fmProcessor.btnOK
if wait_for 10 grep -q '^GEOM box1 ' "$APPLOG"; then ok "OK made box1"; else bad "no box1 after OK"; fi
P=$WORK/data/Settings/box1.dat
grep -q '^Description=Half size' "$P" && grep -q '^OutFolder=<SrcFolder>small' "$P" \
  && grep -q '^Resize=1' "$P" && grep -q '^Text=0' "$P" && ok "box1.dat holds the processor" \
  || { bad "box1.dat: $(tr '\n' ' ' <"$P")"; }

# ---------------------------------------------------------------- file manager
show_in_file_manager "$WORK/pics" 'rgb(255,0,0)'
RED=$(find_colour 'rgb(255,0,0)' $REGION)
GREEN=$(find_colour 'rgb(0,255,0)' $REGION)
log "icons: red@$RED green@$GREEN"

# ---------------------------------------------------------------- drop 1 on the new box
reveal_strip
read -r BX BY BW BH <<<"$(geom box1)"
xdotool mousemove $RED click 1 sleep 0.3
xdnd_drag_to_strip $RED $((BX + 60)) $((BY + 12))
if wait_for 20 has_size "$WORK/pics/small/1red.png" "32 24"; then ok "custom box wrote small/1red.png at 32x24"
else bad "custom box: small holds [$(ls "$WORK/pics/small" 2>/dev/null | tr '\n' ' ')]"; fi

# ---------------------------------------------------------------- "设置...": output as PNG
read -r BX BY BW BH <<<"$(geom box1)"
strip_click $((BX + 60)) $((BY + 12)) 3
xdotool sleep 0.5 key Down Return
wait_shown fmProcessor 2 && ok "the pop-up's first item opened the editor" || bad "no editor from the pop-up"
sleep 0.5
click_ctrl fmProcessor.cbbOutFormat
xdotool key Home Down Down Down Down Down Return sleep 0.3
click_ctrl fmProcessor.BitBtn2
if wait_shown fmConfigFormat 1; then
  ok "the configure button opened the format dialog"
  sleep 0.5
  read -r DX DY DW DH <<<"$(ctrl fmConfigFormat.PageFormat)"
  /usr/bin/import -window root "$WORK/shot.png"
  /usr/bin/convert "$WORK/shot.png" -crop "$((DW + 40))x$((DH + 110))+$((DX - 20))+$((DY - 60))" \
    +repage "$ART/format-dialog.png"
  grep -q '^CTRL fmConfigFormat.shpPNGBckCol ' "$APPLOG" && ok "the dialog opened on its PNG page" \
    || bad "the format dialog did not show its PNG page"
  click_ctrl fmConfigFormat.Button1
else
  bad "no format dialog"
fi
click_ctrl fmProcessor.btnOK
wait_for 10 grep -q '^SaveFormat=5' "$P" && ok "box1.dat now saves PNG" || bad "SaveFormat not 5"

# ---------------------------------------------------------------- drop 2: a JPEG becomes a PNG
# The new sub-folder moved the icons.
wait_for 10 find_colour 'rgb(0,255,0)' $REGION
GREEN=$(find_colour 'rgb(0,255,0)' $REGION)
xdotool mousemove $GREEN click 1 sleep 0.3
xdnd_drag_to_strip $GREEN $((BX + 60)) $((BY + 12))
if wait_for 20 has_size "$WORK/pics/small/2green.png" "32 24" \
  && [ "$(/usr/bin/identify -format %m "$WORK/pics/small/2green.png")" = PNG ]; then
  ok "the JPEG was written as small/2green.png"
else
  bad "second drop: small holds [$(ls "$WORK/pics/small" 2>/dev/null | tr '\n' ' ')]"
fi
/usr/bin/import -window root "$ART/after-drops.png"
log "screenshots in $ART"

finish
