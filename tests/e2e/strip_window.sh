#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end run of the strip under Xvfb with openbox and a tray host
# (trayer): the window at the left edge slides out after the pointer leaves
# and comes back when the pointer touches the edge; the hide button with its
# note sends it to the tray and a click on the tray icon brings it back; a
# drag by the caption snaps to the screen edge; and a screenshot of the
# strip in every theme is kept for a person to look at.
# Usage: strip_window.sh PICTAVO ARTIFACT_FOLDER. Exits 77 (skipped) when a
# tool is missing. Only processes started here are stopped, by their PID.
set -uo pipefail

APP=${1:?usage: strip_window.sh PICTAVO [ARTIFACT_FOLDER]}
ART=${2:-/tmp/pictavo-e2e-artifacts}
. "$(dirname "$0")/e2e_lib.sh"
need_tools Xvfb openbox trayer xdotool xwininfo xprop /usr/bin/import /usr/bin/convert
e2e_setup pictavo-strip-window

start_x
start_openbox
# The tray host comes first: Qt asks for it when the icon is made.
start_bg trayer trayer --edge bottom --align right --widthtype pixel --width 120 --height 24 \
  --transparent false --SetDockType true
wait_for 10 sh -c 'xprop -root -notype | grep -q _NET_SYSTEM_TRAY' ||
  wait_for 5 sh -c 'xwininfo -root -tree | grep -q -i trayer' || bad "trayer not up"

centre() { set -- $1; echo $(($1 + $3 / 2)) $(($2 + $4 / 2)); }
# The caption's buttons where the window is now: the hide button's centre
# lies 112, 9 from the window's corner (frame 3, top grip 2), the close
# button's 130, 9.
hide_button() { set -- $(win_geom "$win"); echo $(($1 + 112)) $(($2 + 9)); }
close_button() { set -- $(win_geom "$win"); echo $(($1 + 130)) $(($2 + 9)); }

# --- Auto-hide, the tray and the caption.
data=$WORK/data
make_box_data "$data" 'Language=en\nLeft=0\nTop=120\nAutoHide=1\nAlwaysOnTop=1\nMinimizeNotification=1\n'
start_bg app env PICTAVO_HOME="$data" "$APP"
APPLOG=$WORK/app.out
wait_for 20 grep -q '^READY' "$APPLOG" || { bad "pictavo printed no READY"; cat "$WORK/app.err"; finish; }
win=$(strip_window)
[ -n "$win" ] || { bad "no strip window"; finish; }
wait_for 5 grep -q '^CTRL fmMain.imgWinCaption ' "$APPLOG" || bad "no caption reported"
width=$(xwininfo -id "$win" | awk '/Width:/{print $NF}')
[ "$(left_of "$win")" = 0 ] && ok "the strip starts at the left edge" || bad "left $(left_of "$win")"
top=$(xwininfo -id "$win" | awk '/Absolute upper-left Y/{print $NF}')
[ "$top" = 120 ] && ok "at the stored top, 120" || bad "top $top instead of the stored 120"

xdotool mousemove 640 400
sleep 2
[ "$(left_of "$win")" = 0 ] && ok "still there 2 s after the pointer left" || bad "slid too early"
# Out of sight: at left -width, or unmapped where the window manager keeps
# windows partly on screen (openbox does).
slid_out() { ! mapped "$win" || [ "$(left_of "$win")" = "-$width" ]; }
if wait_for 8 slid_out; then
  ok "slid out of sight (left $(left_of "$win"), $(mapped "$win" && echo mapped || echo unmapped))"
else
  bad "did not slide out (left $(left_of "$win"))"
fi
/usr/bin/import -window root "$ART/strip-slid-out.png"
xdotool mousemove 1 200
back() { mapped "$win" && [ "$(left_of "$win")" = 0 ]; }
if wait_for 2 back; then
  ok "came back when the pointer touched the left edge"
else
  bad "did not come back (left $(left_of "$win"))"
fi

# The hide button: the note first, then the tray.
xdotool mousemove $(hide_button) sleep 1 click 1
if wait_for 5 grep -q '^SHOWN fmMinimize' "$APPLOG"; then
  ok "the hide note came first"
  wait_for 3 grep -q '^CTRL fmMinimize.Button1 ' "$APPLOG"
  xdotool mousemove $(centre "$(ctrl fmMinimize.Button1)") sleep 0.3 click 1
else
  bad "no hide note"
  /usr/bin/import -window root "$ART/no-hide-note.png"
fi
wait_for 5 sh -c "! xwininfo -id $win | grep -q IsViewable" && ok "the window went to the tray" ||
  bad "the window is still shown"
grep -q '^MinimizeNotification=0' "$data/Pictavo.ini" && ok "the ticked note is not shown again" ||
  bad "MinimizeNotification not stored"
# The tray icon: the 22-pixel window trayer embedded.
icon=$(xwininfo -root -tree | awk '/22x22\+/{print $1}' | head -1)
if [ -n "$icon" ]; then
  read -r ix iy iw ih <<<"$(win_geom "$icon")"
  /usr/bin/import -window root "$WORK/tray.png"
  /usr/bin/convert "$WORK/tray.png" -crop "140x30+$((ix - 100))+$((iy - 4))" +repage -scale 300% \
    "$ART/tray.png"
  xdotool mousemove $((ix + iw / 2)) $((iy + ih / 2)) sleep 0.3 click 1
  wait_for 5 sh -c "xwininfo -id $win | grep -q IsViewable" && ok "a click on the tray icon showed the window" ||
    bad "the tray click did not show the window"
else
  bad "no tray icon in trayer"
fi

# Drag by the caption: 300 pixels right, then back to 6 pixels from the edge, which snaps.
read -r cx cy <<<"$(centre "$(ctrl fmMain.imgWinCaption)")"
cx=$((cx - 30))
xdotool mousemove "$cx" "$cy" sleep 0.3 mousedown 1 sleep 0.2 mousemove $((cx + 150)) $((cy + 40)) \
  sleep 0.2 mousemove $((cx + 300)) $((cy + 80)) sleep 0.3 mouseup 1
sleep 0.5
[ "$(left_of "$win")" = 300 ] && ok "dragged by the caption to 300" || bad "drag gave left $(left_of "$win")"
xdotool mousemove $((cx + 300)) $((cy + 80)) sleep 0.3 mousedown 1 sleep 0.2 \
  mousemove $((cx + 150)) $((cy + 80)) sleep 0.2 mousemove $((cx + 6)) $((cy + 80)) sleep 0.3 mouseup 1
sleep 0.5
[ "$(left_of "$win")" = 0 ] && ok "6 pixels from the edge snapped onto it" ||
  bad "no snap: left $(left_of "$win")"
# A second start brings the window back from the slid-out state: the
# window at the left edge slides out once the pointer has left it.
xdotool mousemove 640 400
if wait_for 9 slid_out; then
  env PICTAVO_HOME="$data" "$APP" >"$WORK/second.out" 2>&1
  wait_for 3 back && ok "a second start brought the slid-out window back" ||
    bad "a second start left the window slid out (left $(left_of "$win"))"
else
  bad "did not slide out after the snap (left $(left_of "$win"))"
fi
# A second start brings the window back from the tray.
xdotool mousemove $(hide_button) sleep 1 click 1
wait_for 5 sh -c "! xwininfo -id $win | grep -q IsViewable" || bad "hide without the note failed"
env PICTAVO_HOME="$data" "$APP" >"$WORK/second.out" 2>&1
wait_for 5 sh -c "xwininfo -id $win | grep -q IsViewable" && ok "a second start showed the window" ||
  bad "a second start left the window hidden"
# The close button ends the program, which stores the place the window had.
read -r x y w h <<<"$(win_geom "$win")"
xdotool mousemove $(close_button) sleep 1 click 1
wait_for 10 sh -c "! kill -0 $PID_app" && ok "the close button ended the program" ||
  bad "the close button left the program running"
stop_pid "$PID_app"
grep -q "^Left=$x\$" "$data/Pictavo.ini" && grep -q "^Top=$y\$" "$data/Pictavo.ini" &&
  ok "stored the place it had: $x, $y" || bad "stored $(grep -E '^(Left|Top)=' "$data/Pictavo.ini" | tr '\n' ' ') for $x, $y"
# The next start puts it back exactly there.
APPLOG=$WORK/app_again.out
start_bg app_again env PICTAVO_HOME="$data" "$APP"
if wait_for 20 grep -q '^READY' "$APPLOG"; then
  win=$(strip_window)
  sleep 0.5
  read -r x2 y2 w2 h2 <<<"$(win_geom "$win")"
  [ "$x2 $y2" = "$x $y" ] && ok "the next start restored the place $x, $y" ||
    bad "the next start put it at $x2, $y2 instead of $x, $y"
else
  bad "the next start printed no READY"
fi
stop_pid "$PID_app_again"

# --- One screenshot per theme, the File menu open in the last.
for skin in Aluminum Athen MacOS Xito Tristan Office2003; do
  data=$WORK/data-$skin
  make_box_data "$data" "Language=en\nLeft=400\nTop=60\nAutoHide=0\nSkin=$skin\n"
  start_bg "app_$skin" env PICTAVO_HOME="$data" "$APP"
  eval "pid=\$PID_app_$skin"
  APPLOG=$WORK/app_$skin.out
  if ! wait_for 20 grep -q '^READY' "$APPLOG"; then bad "$skin: no READY"; continue; fi
  win=$(strip_window)
  sleep 0.5
  if [ "$skin" = Office2003 ]; then
    read -r mx my mw mh <<<"$(ctrl fmMain.MenuBar)"
    xdotool mousemove $((mx + 15)) $((my + mh / 2)) sleep 0.3 click 1 sleep 0.6
  fi
  read -r x y w h <<<"$(win_geom "$win")"
  /usr/bin/import -window root "$WORK/screen.png"
  extra=0
  [ "$skin" = Office2003 ] && extra=230
  /usr/bin/convert "$WORK/screen.png" -crop "$((w + extra))x${h}+${x}+${y}" +repage "$ART/strip-$skin.png" &&
    ok "$skin: screenshot $ART/strip-$skin.png"
  stop_pid "$pid"
  grep -q "^Skin=$skin" "$data/Pictavo.ini" && ok "$skin: stored back as $skin" || bad "$skin: Skin not stored"
done

finish
