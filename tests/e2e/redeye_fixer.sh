#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end test of the red-eye fixer: under Xvfb with openbox, two face
# pictures with red pupils are dragged from pcmanfm-qt onto the quick box's
# red-eye button; in the window that opens, an ellipse drawn over one pupil
# is fixed and saved, the next picture is shown and the window is closed by
# its title bar. Checks that the first picture changed only inside the
# ellipse, that its original went to the trash, that closing the window with
# changes asks (Cancel stays, Yes saves and closes), and that the quick
# box's "Undo last run" puts the second picture back; keeps screenshots.
# Usage: redeye_fixer.sh PICTAVO ARTIFACT_FOLDER. Exits 77 (skipped) when a
# tool is missing. Only processes started here are stopped, by their PID.
set -uo pipefail

APP=${1:?usage: redeye_fixer.sh PICTAVO [ARTIFACT_FOLDER]}
ART=${2:-/tmp/pictavo-e2e-redeye}
. "$(dirname "$0")/e2e_lib.sh"
need_tools $DESKTOP_TOOLS /usr/bin/compare
e2e_setup pictavo-e2e pics orig
use_data_folder

# ---------------------------------------------------------------- fixtures
# A face: skin, two eye whites with red pupils at (110,100) and (210,100)
# (radius 9, the red of a flash) and a reddish mouth, which a removal over
# the whole picture would change too. The skin and the whites are not red
# enough to change. 8-bit true colour, as the fixer writes it back, so any
# pixel outside the ellipse must come back exactly.
PUPIL='rgb(200,30,30)' SKIN='rgb(224,172,140)'
face() { # FILE WIDTH HEIGHT MOUTH_Y
  /usr/bin/convert -size "$2x$3" "xc:$SKIN" -fill white \
    -draw 'ellipse 110,100 24,14 0,360' -draw 'ellipse 210,100 24,14 0,360' -fill "$PUPIL" \
    -draw 'circle 110,100 110,109' -draw 'circle 210,100 210,109' -fill 'rgb(120,60,50)' \
    -draw "ellipse 160,$4 40,10 0,360" -depth 8 "PNG24:$1"
}
face "$WORK/pics/1face.png" 320 240 175
face "$WORK/pics/2face.png" 340 260 190
cp "$WORK/pics/1face.png" "$WORK/pics/2face.png" "$WORK/orig/"

# ---------------------------------------------------------------- X session
start_desktop

# ---------------------------------------------------------------- pictavo
start_pictavo
sleep 0.5
read -r QX QY QW QH <<<"$(geom BoxQuickProcessor)"
shot_fixer() { # FILE: the fixer window with its frame
  local x y w h
  read -r x y w h <<<"$(win_geom "$FIXER")"
  /usr/bin/import -window root "$WORK/shot.png"
  /usr/bin/convert "$WORK/shot.png" -crop "$((w + 8))x$((h + 30))+$((x - 4))+$((y - 26))" +repage "$1"
}

# ---------------------------------------------------------------- the drop
start_file_manager "$WORK/pics"
xdotool windowmove "$FM" 40 300 windowsize "$FM" 560 400
sleep 1
read -r FX FY FW FH <<<"$(win_geom "$FM")"
wait_for 20 find_colour "$SKIN" "$FX" $((FY + 60)) "$FW" $((FH - 60)) \
  || { /usr/bin/import -window root "$ART/no-thumbnails.png"; bad "thumbnails not found"; exit 1; }
# The icons right of the side pane, the first left of the second, in the
# first row (the light text on the window's red banner below is skin-like).
ICON1=$(find_colour "$SKIN" $((FX + 150)) $((FY + 60)) 120 130) || { bad "no icon 1"; exit 1; }
ICON2=$(find_colour "$SKIN" $((FX + 270)) $((FY + 60)) 120 130) || { bad "no icon 2"; exit 1; }
log "icons at $ICON1 and $ICON2"; /usr/bin/import -window root "$ART/file-manager.png"
xdotool mousemove $ICON1 click 1 sleep 0.3 keydown ctrl mousemove $ICON2 click 1 sleep 0.2 keyup ctrl sleep 0.3
ICON=$ICON2
xdnd_drag_to_strip $ICON $((QX + 52 + 12)) $((QY + 30 + 12))
if wait_for 15 grep -q '^SHOWN fmRedEyeFixer$' "$APPLOG"; then ok "the drop opened the fixer"
else /usr/bin/import -window root "$ART/no-fixer.png"; bad "no fixer window after the drop"; exit 1; fi
others() { grep '^SHOWN' "$APPLOG" | grep -cv ' fmMain$\| fmRedEyeFixer$'; }
[ "$(others)" = 0 ] && ok "no question came first" || bad "another window came up"
FIXER=$(timeout 10 xdotool search --sync --onlyvisible --name 'Remove red eye' | head -1)
read -r _ _ WW WH <<<"$(win_geom "$FIXER")"
[ "$WW" = 692 ] && [ "$WH" = 550 ] && ok "the fixer is 692x550" || bad "the fixer is ${WW}x$WH"
sleep 0.5

# ---------------------------------------------------------------- an ellipse over the left pupil
read -r VX VY VW VH <<<"$(ctrl fmRedEyeFixer.imgView)"
PUPILAT=$(find_colour "$PUPIL" "$VX" "$VY" $((VW / 2)) "$VH") || { bad "no pupil in the view"; exit 1; }
read -r PX PY <<<"$PUPILAT"
log "left pupil on the screen at $PX,$PY"
xdotool mousemove $((PX - 14)) $((PY - 12)) sleep 0.2 mousedown 1 sleep 0.2 \
        mousemove "$PX" "$PY" sleep 0.2 mousemove $((PX + 14)) $((PY + 12)) sleep 0.2 mouseup 1 sleep 0.3
click_ctrl fmRedEyeFixer.btnRemoveRedEye
sleep 0.3
shot_fixer "$ART/redeye-100.png"
# Ten steps of 20 points: 300 %.
click_ctrl fmRedEyeFixer.TBXItem4 && xdotool click --repeat 9 --delay 150 1
sleep 0.5
shot_fixer "$ART/redeye-300.png"
click_ctrl fmRedEyeFixer.btnSave

# ---------------------------------------------------------------- the files
# The box hands its handler the paths in the reverse of the drop's order, so
# the fixer shows one of the two first; that one must change, the other not.
changed=()
for f in 1face.png 2face.png; do cmp -s "$WORK/orig/$f" "$WORK/pics/$f" || changed+=("$f"); done
if [ "${#changed[@]}" = 1 ]; then
  ok "save changed one file (${changed[0]})"
  F=${changed[0]}
  /usr/bin/compare "$WORK/orig/$F" "$WORK/pics/$F" -compose src -highlight-color white \
    -lowlight-color black "$WORK/diff.png" 2>/dev/null
  read -r DW DH DX DY <<<"$(/usr/bin/convert "$WORK/diff.png" -trim -format '%w %h %X %Y' info:)"
  log "changed pixels within ${DW}x$DH at $DX,$DY"
  # The ellipse spans 29 x 25 view pixels around the pupil found on the
  # screen, the pupil's centre give or take a pixel.
  if ((${DX#+} >= 110 - 16 && ${DY#+} >= 100 - 14 && ${DX#+} + DW <= 110 + 17 &&
       ${DY#+} + DH <= 100 + 15 && DW >= 17 && DH >= 17)); then
    ok "only the pixels inside the ellipse changed"
  else
    bad "changed area ${DW}x$DH at $DX,$DY is not the ellipse over (110,100)"
  fi
  CENTRE=$(/usr/bin/convert "$WORK/pics/$F" -format '%[pixel:p{110,100}]' info:)
  # (200,30,30): redness 3.3, so f = 0: red 0, green 30 x 3/4, blue 30 / 2.
  [ "$CENTRE" = "srgb(0,22,15)" ] && ok "the pupil is dark: $CENTRE" || bad "pupil centre is $CENTRE"
  OTHER=$( [ "$F" = 1face.png ] && echo 2face.png || echo 1face.png )
else
  bad "save changed ${#changed[@]} files: ${changed[*]:-none}"
  OTHER=2face.png
fi

# The save went through the trash like a run's output: the original is there.
TRASHED=$(grep -l "^Path=.*/$F\$" "$XDG_DATA_HOME/Trash/info/"*.trashinfo 2>/dev/null | head -1)
if [ -n "$TRASHED" ] && cmp -s "$WORK/orig/$F" "$XDG_DATA_HOME/Trash/files/$(basename "$TRASHED" .trashinfo)"; then
  ok "the original of $F is in the trash"
else
  bad "no original of $F in the trash"
fi

# ---------------------------------------------------------------- next, close with changes
click_ctrl fmRedEyeFixer.btnNext
sleep 0.5
[ "$(others)" = 0 ] && ok "next asked nothing after the save" \
  || bad "a question came up after the save"
shot_fixer "$ART/redeye-next.png"
# The other picture's left pupil, fixed; then closing asks about it.
PUPILAT=$(find_colour "$PUPIL" "$VX" "$VY" $((VW / 2)) "$VH") || { bad "no pupil in the view"; exit 1; }
read -r PX PY <<<"$PUPILAT"
xdotool mousemove $((PX - 14)) $((PY - 12)) sleep 0.2 mousedown 1 sleep 0.2 \
        mousemove "$PX" "$PY" sleep 0.2 mousemove $((PX + 14)) $((PY + 12)) sleep 0.2 mouseup 1 sleep 0.3
click_ctrl fmRedEyeFixer.btnRemoveRedEye
# The title bar with changes asks; Escape answers Cancel and the window stays.
xdotool windowactivate --sync "$FIXER" key --clearmodifiers alt+F4
wait_shown dlgSaveChanges 1 && ok "the title bar asked about the changes" || bad "no question at the title bar"
shot_fixer "$ART/redeye-close-question.png"
xdotool key Escape sleep 0.5
xdotool search --onlyvisible --name "Remove red eye" | grep -q . && ok "Cancel kept the fixer open" \
  || bad "Cancel closed the fixer"
# The close button asks again; Return answers Yes: saved, and the window closes.
click_ctrl fmRedEyeFixer.BitBtn4
wait_shown dlgSaveChanges 2 && ok "the close button asked about the changes" || bad "no question at Close"
xdotool key Return
if wait_for 10 sh -c '! xdotool search --onlyvisible --name "Remove red eye" | grep -q .'; then
  ok "Yes saved and closed the fixer"
else
  bad "the fixer is still open"
fi
kill -0 "$PID_app" 2>/dev/null && ok "pictavo still runs" || bad "pictavo ended"
cmp -s "$WORK/orig/$OTHER" "$WORK/pics/$OTHER" && bad "$OTHER was not saved" || ok "$OTHER saved"

# ---------------------------------------------------------------- undo last run
# The save on closing is the quick box's last run: its "Undo last run" puts
# the original back.
strip_click $((QX + 25)) $((QY + 10)) 3  # between two buttons of the quick box
sleep 0.8
xdotool mousemove_relative 20 10 click 1             # the menu's only item
QUESTION=$(timeout 15 xdotool search --sync --onlyvisible --name 'Undo last run' | head -1)
if [ -n "$QUESTION" ]; then
  sleep 0.3
  /usr/bin/import -window root "$ART/undo-question.png"
  xdotool windowactivate --sync "$QUESTION" key --clearmodifiers Return
  wait_for 10 cmp -s "$WORK/orig/$OTHER" "$WORK/pics/$OTHER" && ok "Undo last run put $OTHER back" \
    || bad "$OTHER was not put back"
else
  bad "no undo question"
fi
log "screenshots in $ART"
finish
