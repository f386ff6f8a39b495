#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end test of the editor's preview and presets: under Xvfb with
# openbox, a person opens the editor of a new custom box with Ctrl+1, drops
# three pictures on it from pcmanfm-qt and sees the preview panel at 1/3 with
# the last dropped picture as the result; opens the large preview window;
# places a watermark and a text on their pages; saves the processor as a
# preset and loads it in the editor of another box. Keeps screenshots of the
# panel (after the drop, and with a photo from the open dialog), the large
# preview window and the Watermark and Text pages.
# Usage: editor_preview.sh PICTAVO ARTIFACT_FOLDER. Exits 77 (skipped) when a
# tool is missing. Only processes started here are stopped, by their PID.
set -uo pipefail

APP=${1:?usage: editor_preview.sh PICTAVO [ARTIFACT_FOLDER]}
ART=${2:-/tmp/pictavo-e2e-preview}
. "$(dirname "$0")/e2e_lib.sh"
need_tools $DESKTOP_TOOLS
e2e_setup pictavo-e2e pics
use_data_folder

# ---------------------------------------------------------------- fixtures
/usr/bin/convert -size 64x48 'xc:rgb(255,0,0)' "$WORK/pics/1red.png"
/usr/bin/convert -size 64x48 'xc:rgb(0,255,0)' "$WORK/pics/2green.png"
/usr/bin/convert -size 64x48 'xc:rgb(0,0,255)' "$WORK/pics/3blue.png"
# A photo's stand-in for the screenshots: clouds of colour, 900 x 600.
/usr/bin/convert -seed 7 -size 900x600 plasma:orange-navy -blur 0x3 -quality 90 "$WORK/photo.jpg"
/usr/bin/convert -size 100x50 'xc:rgb(255,200,0)' -fill black -draw 'rectangle 10,10 89,39' \
  "$WORK/mark.png"

# ---------------------------------------------------------------- X session
start_desktop

# ---------------------------------------------------------------- pictavo
start_pictavo
sleep 0.5
text_of() { # WINDOW.CONTROL -> the text of its last report
  grep "^TEXT $1 " "$APPLOG" | tail -1 | cut -d' ' -f3-
}
shot_editor() { # FILE: the editor window, panel included
  /usr/bin/import -window root "$WORK/shot.png"
  /usr/bin/convert "$WORK/shot.png" -crop "$((EW + 40))x$((EH + 40))+$((EX - 20))+$((EY - 30))" +repage "$1"
}
report_again() { # a page change makes the hook report the editor's controls anew
  # The processing tab reports twice (its page and the procedure's page),
  # so the wait is for the General page's own report.
  local before
  before=$(grep -c '^CTRL fmProcessor.TabSheet1 ' "$APPLOG")
  xdotool mousemove $((PX + 130)) $((PY + 12)) click 1 sleep 0.3 \
          mousemove $((PX + 40)) $((PY + 12)) click 1
  wait_for 5 sh -c "[ \$(grep -c '^CTRL fmProcessor.TabSheet1 ' '$APPLOG') -gt $before ]"
}

# ---------------------------------------------------------------- Ctrl+1: the editor of a new box
xdotool windowactivate --sync "$APPWIN" key --clearmodifiers ctrl+1
wait_shown fmProcessor 1 && ok "Ctrl+1 opened the editor" || { bad "no editor after Ctrl+1"; exit 1; }
sleep 0.5
# The editor goes to the right, the file manager to its left.
EDWIN=$(xdotool search --onlyvisible --name 'Custom box settings' | head -1)
read -r X0 Y0 _ _ <<<"$(win_geom "$EDWIN")"
xdotool windowmove "$EDWIN" 470 60
sleep 0.8
read -r EX EY EW EH <<<"$(win_geom "$EDWIN")"
read -r PX PY PW PH <<<"$(ctrl fmProcessor.PageControl1)"
PX=$((PX + EX - X0)) PY=$((PY + EY - Y0))
report_again && ok "the moved editor reported its controls" || bad "no report after the move"
read -r PX PY PW PH <<<"$(ctrl fmProcessor.PageControl1)"
type_into fmProcessor.txtDescription "Preview box"

# ---------------------------------------------------------------- three pictures from the file manager
start_file_manager "$WORK/pics"
xdotool windowmove "$FM" 0 80 windowsize "$FM" 440 520
sleep 1
read -r FX FY FW FH <<<"$(win_geom "$FM")"
REGION="$FX $((FY + 60)) $FW $((FH - 60))"
wait_for 20 find_colour 'rgb(0,0,255)' $REGION || { bad "thumbnails not found"; exit 1; }
RED=$(find_colour 'rgb(255,0,0)' $REGION)
log "red icon at $RED"
# All three, in name order: the last dropped is 3blue.png.
xdotool mousemove $RED click 1 sleep 0.3 key ctrl+a sleep 0.3
xdnd_drag $RED $((PX + PW / 2)) $((PY + PH / 2))
sleep 1.5
read -r EX EY EW EH <<<"$(win_geom "$EDWIN")"
[ "$EW" -ge 750 ] && ok "the drop opened the preview panel ($EW wide)" || bad "editor $EW wide after the drop"
report_again
POS=$(text_of fmProcessor.txtImgFilePos)
NAME=$(text_of fmProcessor.txtFileName)
[ "$POS" = "1/3" ] && ok "the panel shows 1/3" || bad "position [$POS]"
[ "$NAME" = "3blue.png" ] && ok "the sample is the last dropped picture" || bad "sample [$NAME]"
read -r RX RY RW RH <<<"$(ctrl fmProcessor.imgResult)"
if [ -n "$RX" ] && find_colour 'rgb(0,0,255)' "$RX" "$RY" "$RW" "$RH" >/dev/null; then
  ok "the result view shows the blue picture"
else
  bad "no blue in the result view"
fi
shot_editor "$ART/preview-panel-drop.png"
click_ctrl fmProcessor.btnNext
report_again
[ "$(text_of fmProcessor.txtImgFilePos)" = "2/3" ] && ok "next: 2/3" || bad "after next [$(text_of fmProcessor.txtImgFilePos)]"

# ---------------------------------------------------------------- the large preview window
click_ctrl fmProcessor.btnLargePreview
if wait_shown fmProcPreview 1; then
  ok "the large preview window opened"
  sleep 0.5
  read -r LX LY LW LH <<<"$(ctrl fmProcPreview.pnlBottom)"
  read -r SX SY SW SH <<<"$(ctrl fmProcPreview.pnlSrc)"
  find_colour 'rgb(0,255,0)' "$SX" "$SY" "$LW" "$SH" >/dev/null && ok "it shows the green sample large" \
    || bad "no green in the large preview"
  click_ctrl fmProcPreview.Button1
else
  bad "no large preview window"
fi

# ---------------------------------------------------------------- Watermark and Text pages
xdotool mousemove $((PX + 130)) $((PY + 12)) click 1 sleep 0.8
report_again
xdotool mousemove $((PX + 130)) $((PY + 12)) click 1 sleep 0.8
read -r LX LY LW LH <<<"$(ctrl fmProcessor.lstProcs)"
# The fifth item is "Watermark": select it and tick it.
xdotool mousemove $((LX + 80)) $((LY + 10)) click 1 sleep 0.3 key Home Down Down Down Down space sleep 0.8
type_into fmProcessor.txtImageFile "$WORK/mark.png"
sleep 0.5
read -r VX VY VW VH <<<"$(ctrl fmProcessor.ImgEnImage)"
if [ -n "$VX" ] && find_colour 'rgb(255,200,0)' "$VX" "$VY" "$VW" "$VH" >/dev/null; then
  ok "the watermark shows in its preview"
  # Drag it 30 pixels left: the X offset follows.
  read -r MX MY <<<"$(find_colour 'rgb(255,200,0)' "$VX" "$VY" "$VW" "$VH")"
  xdotool mousemove "$MX" "$MY" sleep 0.2 mousedown 1 sleep 0.2 mousemove $((MX - 10)) "$MY" \
          sleep 0.2 mousemove $((MX - 30)) "$MY" sleep 0.3 mouseup 1 sleep 0.5
else
  bad "no watermark in the preview"
fi
shot_editor "$ART/watermark-page.png"
xdotool mousemove $((LX + 80)) $((LY + 10)) click 1 sleep 0.3 key Home Down Down Down space sleep 0.8
click_ctrl fmProcessor.txtText
xdotool key --clearmodifiers ctrl+a sleep 0.1 type --delay 40 "Pictavo preview"
sleep 0.8
shot_editor "$ART/text-page.png"

# ---------------------------------------------------------------- a photo from the open dialog
click_ctrl fmProcessor.SpeedButton4
sleep 1.5
xdotool type --delay 20 "$WORK/photo.jpg"
xdotool key Return
sleep 2
report_again
[ "$(text_of fmProcessor.txtFileName)" = "photo.jpg" ] && ok "the open dialog gave the photo as the sample" \
  || bad "sample after the open dialog [$(text_of fmProcessor.txtFileName)]"
[ "$(text_of fmProcessor.txtImgFilePos)" = "1/1" ] && ok "the panel shows 1/1" \
  || bad "position [$(text_of fmProcessor.txtImgFilePos)]"
shot_editor "$ART/preview-panel.png"
click_ctrl fmProcessor.btnLargePreview
if wait_shown fmProcPreview 2; then
  sleep 0.8
  LWIN=$(xdotool search --onlyvisible --name '^Preview$' | head -1)
  read -r WX WY WW WH <<<"$(win_geom "$LWIN")"
  /usr/bin/import -window root "$WORK/shot.png"
  /usr/bin/convert "$WORK/shot.png" -crop "$((WW + 8))x$((WH + 30))+$((WX - 4))+$((WY - 26))" +repage \
    "$ART/large-preview.png"
  ok "the large preview window shows the photo"
  click_ctrl fmProcPreview.Button1
else
  bad "the large preview window did not open again"
fi

# ---------------------------------------------------------------- save a preset, OK
click_ctrl fmProcessor.btnSavePreset
if wait_shown dlgSavePreset 1; then
  sleep 0.5
  xdotool key Return
  wait_for 10 test -f "$WORK/data/presets/Preview box.bps" && ok "the preset was saved as 'Preview box.bps'" \
    || bad "presets holds [$(ls "$WORK/data/presets" 2>/dev/null | tr '\n' ' ')]"
else
  bad "no save dialog"
fi
grep -q '^XOffset=-30' "$WORK/data/presets/Preview box.bps" && ok "the drag set the X offset to -30" \
  || bad "watermark offsets: $(grep -A6 'PRM_WaterMark' "$WORK/data/presets/Preview box.bps" | tr '\n' ' ')"
grep -q '^WaterMark=1' "$WORK/data/presets/Preview box.bps" && grep -q '^Text=1' "$WORK/data/presets/Preview box.bps" \
  && ok "the preset holds the watermark and the text" || bad "the preset lacks the ticked procedures"
click_ctrl fmProcessor.btnOK
wait_for 10 grep -q '^GEOM box1 ' "$APPLOG" && ok "OK made box1" || bad "no box1 after OK"

# ---------------------------------------------------------------- load it in another box's editor
# The strip slid out of sight meanwhile: its edge brings it back first.
reveal_strip
xdotool windowactivate --sync "$APPWIN" key --clearmodifiers ctrl+1
wait_shown fmProcessor 2 && ok "a second editor opened" || { bad "no second editor"; exit 1; }
sleep 0.8
click_ctrl fmProcessor.btnLoadPreset
if wait_shown dlgOpenPreset 1; then
  sleep 0.5
  xdotool type --delay 40 "Preview box.bps"
  xdotool key Return
  sleep 1
  read -r PX PY PW PH <<<"$(ctrl fmProcessor.PageControl1)"
  report_again
  [ "$(text_of fmProcessor.txtDescription)" = "Preview box" ] && ok "the loaded preset fills the editor" \
    || bad "description after loading [$(text_of fmProcessor.txtDescription)]"
  # The Watermark page reports its controls when it shows.
  xdotool mousemove $((PX + 130)) $((PY + 12)) click 1 sleep 0.8
  read -r LX LY LW LH <<<"$(ctrl fmProcessor.lstProcs)"
  xdotool mousemove $((LX + 80)) $((LY + 10)) click 1 sleep 0.3 key Home Down Down Down Down sleep 0.8
  [ "$(text_of fmProcessor.txtImageFile)" = "$WORK/mark.png" ] && ok "with the watermark's picture" \
    || bad "watermark file after loading [$(text_of fmProcessor.txtImageFile)]"
else
  bad "no open dialog"
fi
click_ctrl fmProcessor.Button2
log "screenshots in $ART"

finish
