#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end test of "Undo last run": under Xvfb with openbox, two JPEGs
# dragged from pcmanfm-qt onto the quick box's rotate-right button are
# rotated in place, their originals show in the desktop's trash (GIO's
# trash:/// and pcmanfm-qt's trash view), and the quick box's pop-up item
# "Undo last run" puts them back byte for byte after its question, of which
# a screenshot is kept.
# Usage: undo_quick_box.sh PICTAVO ARTIFACT_FOLDER. Exits 77 (skipped) when a
# tool is missing. Only processes started here are stopped, by their PID.
set -uo pipefail

APP=${1:?usage: undo_quick_box.sh PICTAVO [ARTIFACT_FOLDER]}
ART=${2:-/tmp/pictavo-e2e-artifacts}
. "$(dirname "$0")/e2e_lib.sh"
need_tools $DESKTOP_TOOLS gio /usr/bin/identify /usr/libexec/gvfsd
e2e_setup pictavo-e2e pics orig
use_data_folder

# ---------------------------------------------------------------- fixtures
# Sizes in whole coding blocks, so the lossless turn cuts nothing off.
/usr/bin/convert -size 64x48 'xc:rgb(255,0,0)' -quality 95 "$WORK/pics/red.jpg"
/usr/bin/convert -size 64x48 'xc:rgb(0,255,0)' -quality 95 "$WORK/pics/green.jpg"
cp "$WORK/pics/"*.jpg "$WORK/orig/"
# The home trash exists, as on any desktop that has ever deleted a file:
# GIO's trash backend watches a trash folder only if it was there when it
# started (with pcmanfm-qt, before the run).
mkdir -p -m 700 "$XDG_DATA_HOME/Trash/files" "$XDG_DATA_HOME/Trash/info"

# ---------------------------------------------------------------- X session
start_desktop

# ---------------------------------------------------------------- pictavo
start_pictavo
sleep 0.5
read -r QX QY QW QH <<<"$(geom BoxQuickProcessor)"
log "quick box at $QX,$QY ${QW}x$QH"

# ---------------------------------------------------------------- rotate both
show_in_file_manager "$WORK/pics" 'rgb(255,0,0)'
RED=$(find_colour 'rgb(255,0,0)' $REGION)
GREEN=$(find_colour 'rgb(0,255,0)' $REGION)
xdotool mousemove $RED click 1 sleep 0.3 keydown ctrl mousemove $GREEN click 1 sleep 0.2 keyup ctrl sleep 0.3
xdnd_drag_to_strip $GREEN $((QX + 26 + 12)) $((QY + 12))
ASK=$(timeout 15 xdotool search --sync --onlyvisible --name 'Rotate Right' | head -1)
[ -n "$ASK" ] && xdotool windowactivate --sync "$ASK" key --clearmodifiers Return || bad "no rotate question"
if wait_for 20 has_size "$WORK/pics/red.jpg" "48 64" && wait_for 10 has_size "$WORK/pics/green.jpg" "48 64"
then ok "both photos rotated in place"
else bad "rotate: red is $(size_of "$WORK/pics/red.jpg"), green $(size_of "$WORK/pics/green.jpg")"; fi

# ---------------------------------------------------------------- the desktop's trash
if gio list -a trash::orig-path trash:/// >"$WORK/trash.list" 2>"$WORK/gio.err" &&
   grep -q "orig-path=$WORK/pics/red.jpg" "$WORK/trash.list" &&
   grep -q "orig-path=$WORK/pics/green.jpg" "$WORK/trash.list"
then ok "GIO's trash:/// lists both originals with their paths"
else bad "trash:/// lists [$(tr '\n' ' ' <"$WORK/trash.list")] $(cat "$WORK/gio.err")"; fi
xdotool windowactivate --sync "$FM" key --clearmodifiers ctrl+l sleep 0.3 \
        type --delay 30 'trash:///'
xdotool key --clearmodifiers Return
if wait_for 15 sh -c "xdotool getwindowname $FM | grep -q Trash"; then
  ok "pcmanfm-qt opened its trash view"
else
  bad "pcmanfm-qt's window is '$(xdotool getwindowname "$FM")'"
fi
sleep 2
/usr/bin/import -window root "$ART/undo-trash-view.png"
# The originals are landscape, the rotated files portrait: the trash view's
# red and green thumbnails are the originals (when it draws thumbnails).
if wait_for 15 find_colour 'rgb(255,0,0)' $REGION && find_colour 'rgb(0,255,0)' $REGION >/dev/null; then
  ok "the trash view shows the red and the green original"
else
  bad "no thumbnails of the originals in the trash view"
fi

# ---------------------------------------------------------------- undo
strip_click $((QX + 25)) $((QY + 10)) 3  # between two buttons of the quick box
sleep 0.8
xdotool mousemove_relative 20 10 click 1             # the menu's only item
QUESTION=$(timeout 15 xdotool search --sync --onlyvisible --name 'Undo last run' | head -1)
if [ -n "$QUESTION" ]; then
  ok "the undo question came up"
  sleep 0.5
  /usr/bin/import -window root "$ART/undo-question-screen.png"
  read -r UX UY UW UH <<<"$(win_geom "$QUESTION")"
  /usr/bin/import -window root -crop "$((UW + 20))x$((UH + 40))+$((UX - 10))+$((UY - 30))" \
    "$ART/undo-question.png"
  xdotool windowactivate --sync "$QUESTION" key --clearmodifiers Return
else
  bad "no undo question"
  /usr/bin/import -window root "$ART/undo-no-question.png"
fi
if wait_for 15 cmp -s "$WORK/pics/red.jpg" "$WORK/orig/red.jpg" &&
   wait_for 5 cmp -s "$WORK/pics/green.jpg" "$WORK/orig/green.jpg"; then
  ok "both originals are back byte for byte"
else
  bad "after the undo: red $(size_of "$WORK/pics/red.jpg"), green $(size_of "$WORK/pics/green.jpg")"
fi
[ "$(ls "$WORK/pics")" = "$(printf 'green.jpg\nred.jpg')" ] && ok "nothing else left beside them" \
  || bad "pics holds [$(ls "$WORK/pics" | tr '\n' ' ')]"
# The undo takes the originals out of the trash and puts the rotated copies
# in, so that the undo itself can be undone.
TRASHED=$(gio list trash:/// 2>/dev/null | sort | tr '\n' ' ')
[ "$TRASHED" = "green.2.jpg red.2.jpg " ] && ok "the trash gave the originals back and took the rotated copies" \
  || bad "the trash holds [$TRASHED]"

xdotool windowactivate --sync "$(xdotool search --onlyvisible --name 'Edit pictures in one drag' | head -1)" \
  key --clearmodifiers alt+F4
wait_for 10 sh -c "! kill -0 $PID_app" || bad "pictavo did not close"
log "screenshots in $ART"
finish
