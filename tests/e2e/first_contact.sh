#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end test of what a new user meets in the first hour, under Xvfb
# (1920x1080) with openbox, the strip at the right screen edge: the strip
# has no task bar entry; its menus open from the keyboard (Alt+F, F10) and
# the program ends by keys alone; the Resize box takes a typed size of four
# digits; Ctrl+1 opens the editor centred on the screen, it stays on the
# screen when its preview panel opens at the right edge, a sub-folder of
# two levels is typed with "/"; a custom box whose text does not fit its
# box shows it on the Text page and the one-click fit makes the box hold
# the text; a specific folder is typed as a Linux path. Screenshots of the
# Resize box and of the Text page before and after the fit.
# Usage: first_contact.sh PICTAVO ARTIFACT_FOLDER. Exits 77 (skipped) when a
# tool is missing. Only processes started here are stopped, by their PID.
set -uo pipefail

APP=${1:?usage: first_contact.sh PICTAVO [ARTIFACT_FOLDER]}
ART=${2:-/tmp/pictavo-e2e-first}
. "$(dirname "$0")/e2e_lib.sh"
need_tools Xvfb openbox xdotool xwininfo xprop dbus-daemon /usr/bin/import /usr/bin/convert
e2e_setup pictavo-e2e out
use_data_folder

# ---------------------------------------------------------------- fixtures
# The strip at the right edge of the screen (152 wide); box5 is a custom
# box whose text of 37 pixels does not fit the page's default box of 30.
make_box_data "$WORK/data" 'Language=en\nLeft=1768\nTop=80\nHeight=700\nAutoHide=0\n'
printf '[ImageProc]\nText=1\n[PRM_Text]\nText=Holiday\nFontSize=-37\nPosition=Bottom Right\nXOffset=-6\nYOffset=-4\n' \
  >>"$WORK/data/Settings/box5.dat"

start_desktop 1920x1080
start_pictavo
sleep 0.5
shown_count() { grep -c "^SHOWN $1\$" "$APPLOG"; }
shot_ctrl() { # WINDOW.CONTROL FILE [MARGIN]: screenshot of a reported control
  local x y w h m=${3:-8}
  read -r x y w h <<<"$(ctrl "$1")"
  /usr/bin/import -window root "$WORK/shot.png"
  /usr/bin/convert "$WORK/shot.png" -crop "$((w + 2 * m))x$((h + 2 * m))+$((x - m))+$((y - m))" \
    +repage "$2"
}
editor_window() { timeout 10 xdotool search --sync --onlyvisible --name "$1" | head -1; }

# ---------------------------------------------------------------- no task bar entry
if wait_for 5 sh -c "xprop -id $APPWIN _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR"; then
  ok "the strip has no task bar entry"
else
  bad "the strip's state: $(xprop -id "$APPWIN" _NET_WM_STATE)"
fi

# ---------------------------------------------------------------- menus by keys
xdotool windowactivate --sync "$APPWIN" key --clearmodifiers alt+f
wait_shown mnuFile 1 && ok "Alt+F opened the File menu" || bad "Alt+F opened nothing"
xdotool key Escape sleep 0.3 key Escape sleep 0.3
xdotool windowactivate --sync "$APPWIN" key --clearmodifiers F10
wait_shown mnuFile 2 && ok "F10 opened the File menu" || bad "F10 opened nothing"
xdotool key Escape sleep 0.3 key Escape sleep 0.3

# ---------------------------------------------------------------- the Resize box's digits
read -r BX BY BW BH <<<"$(geom box1)"
type_into fmMain.txtResizeWidthbox1 1600
xdotool key Tab sleep 0.3
/usr/bin/import -window root "$WORK/shot.png"
/usr/bin/convert "$WORK/shot.png" -crop "$((BW + 16))x$((BH + 16))+$((BX - 8))+$((BY - 8))" +repage \
  -scale 400% "$ART/resize-box.png"

# ---------------------------------------------------------------- Ctrl+1: the editor's place
xdotool windowactivate --sync "$APPWIN" key --clearmodifiers ctrl+1
wait_shown fmProcessor 1 && ok "Ctrl+1 opened the editor" || { bad "no editor after Ctrl+1"; finish; }
sleep 0.5
EDITOR=$(editor_window 'Custom box settings')
read -r EX EY EW EH <<<"$(win_geom "$EDITOR")"
centre=$((EX + EW / 2))
if ((EX >= 0 && EX + EW <= 1920 && centre >= 960 - 20 && centre <= 960 + 20)); then
  ok "the editor opened centred on the screen (x $EX, width $EW)"
else
  bad "the editor opened at x $EX, width $EW"
fi
type_into fmProcessor.txtDescription "Web"
type_into fmProcessor.txtOutSubFolder "web/small"
# Moved by the person to the right edge, the preview panel opens on the screen.
read -r PX PY PW PH <<<"$(ctrl fmProcessor.btnPreview)"
dx=$((1920 - 4 - (EX + EW)))
xdotool windowmove "$EDITOR" $((EX + dx)) "$EY" sleep 0.8
xdotool mousemove $((PX + dx + PW / 2)) $((PY + PH / 2)) sleep 0.2 click 1 sleep 0.8
read -r EX2 EY2 EW2 EH2 <<<"$(win_geom "$EDITOR")"
if ((EW2 > EW && EX2 + EW2 <= 1920)); then
  ok "the preview panel opened within the screen (right edge $((EX2 + EW2)))"
else
  bad "with the preview panel the editor is at x $EX2, width $EW2"
fi
/usr/bin/import -window root "$ART/editor-preview-panel.png"
xdotool windowactivate --sync "$EDITOR" key --clearmodifiers alt+g sleep 0.3 key Return
wait_for 10 test -f "$WORK/data/Settings/box6.dat" && ok "OK made box6" || bad "no box6 after OK"
grep -q '^OutFolder=<SrcFolder>web/small' "$WORK/data/Settings/box6.dat" &&
  ok "the sub-folder web/small was typed with its slash" ||
  bad "box6: $(grep OutFolder "$WORK/data/Settings/box6.dat")"

# ---------------------------------------------------------------- a text that does not fit
read -r CX CY CW CH <<<"$(geom box5)"
strip_click $((CX + 60)) $((CY + 12)) 3
xdotool sleep 0.5 key Down Return
wait_shown fmProcessor 2 && ok "the pop-up opened box5's settings" || { bad "no editor for box5"; finish; }
sleep 0.5
EDITOR=$(editor_window 'Custom box settings')
# The second page by its mnemonic, then the list's fourth procedure.
xdotool windowactivate --sync "$EDITOR" key --clearmodifiers alt+i sleep 0.5
read -r LX LY LW LH <<<"$(ctrl fmProcessor.lstProcs)"
xdotool mousemove $((LX + 80)) $((LY + 10)) click 1 sleep 0.3 key Home Down Down Down sleep 0.8
if grep -q '^CTRL fmProcessor.lblTextFit ' "$APPLOG"; then
  ok "the Text page says that the text does not fit its box"
else
  bad "no note that the text does not fit"
fi
shot_ctrl fmProcessor.ImgEnText "$ART/text-cut.png" 40
click_ctrl fmProcessor.btnFitTextBox
sleep 0.5
shot_ctrl fmProcessor.ImgEnText "$ART/text-fitted.png" 40
# A specific folder typed as a Linux path, then OK by the keyboard.
xdotool key --clearmodifiers alt+g sleep 0.3
click_ctrl fmProcessor.rbFolderSpecific
type_into fmProcessor.txtOutputFolder "$WORK/out"
xdotool key Return
P=$WORK/data/Settings/box5.dat
if wait_for 10 grep -q "^OutFolder=$WORK/out\$" "$P"; then ok "the specific folder $WORK/out was typed"
else bad "box5: $(grep OutFolder "$P")"; fi
height=$(awk -F= '/^\[PRM_Text\]/{t=1} t && /^Height=/{print $2; exit}' "$P")
((${height:-0} > 37)) && ok "the fitted box is $height high" || bad "text box height ${height:-none}"

# ---------------------------------------------------------------- ending by keys
xdotool windowactivate --sync "$APPWIN" key --clearmodifiers alt+f sleep 0.5 key x
if wait_for 10 sh -c "! kill -0 $PID_app 2>/dev/null"; then ok "File > Exit by keys ended pictavo"
else bad "pictavo still runs after Alt+F, X"; fi
grep -q '^Width=1600$' "$WORK/data/Settings/box1.dat" && ok "the typed width 1600 was kept" ||
  bad "box1: $(grep Width "$WORK/data/Settings/box1.dat")"
log "screenshots in $ART"
finish
