#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end run of the strip on a scaled 4K desktop: pictavo under Xvfb at
# 3840x2160 with openbox, once scaled by QT_SCALE_FACTOR=2 and once by the
# desktop's Xft.dpi 192. Checks that the strip is drawn at twice its size,
# sits where it believes it is, slides out at the right edge and comes back,
# and snaps to the left edge when dragged near it; with no notification
# area, hiding is refused with a message. Keeps screenshots of the strip and
# of the message in each for a person to look at (pictures must be sharp).
# Usage: strip_scaling.sh PICTAVO ARTIFACT_FOLDER. Exits 77 (skipped) when a
# tool is missing. Only processes started here are stopped, by their PID.
set -uo pipefail

APP=${1:?usage: strip_scaling.sh PICTAVO [ARTIFACT_FOLDER]}
ART=${2:-/tmp/pictavo-e2e-artifacts}
. "$(dirname "$0")/e2e_lib.sh"
need_tools Xvfb openbox xdotool xwininfo xprop xrdb /usr/bin/import /usr/bin/convert
e2e_setup pictavo-scaling
start_x 3840x2160
start_openbox

# The strip's fixed width in logical pixels: 130-pixel boxes in their 2-pixel
# frames, the 12-pixel scroll bar and the 3-pixel frame strips.
LOGICAL_WIDTH=152

run_scaled() { # NAME [VAR=VALUE...]: one start of the strip, with those variables
  local name=$1 data=$WORK/data-$1
  shift
  make_box_data "$data" 'Language=en\nAutoHide=1\nAlwaysOnTop=1\n'
  APPLOG=$WORK/app_$name.out
  start_bg "app_$name" env PICTAVO_HOME="$data" "$@" "$APP"
  local pid
  eval "pid=\$PID_app_$name"
  wait_for 20 grep -q '^READY' "$APPLOG" || { bad "$name: no READY"; stop_pid "$pid"; return; }
  win=$(strip_window)
  sleep 0.5
  local x y w h
  read -r x y w h <<<"$(win_geom "$win")"
  [ "$w" = $((2 * LOGICAL_WIDTH)) ] && ok "$name: the strip is $w device pixels wide" ||
    bad "$name: the strip is $w wide, not $((2 * LOGICAL_WIDTH))"
  [ $((x + w)) = "$SCREEN_W" ] && ok "$name: at the right edge" || bad "$name: left $x, width $w"
  # Where the program reports its boxes is where they are on screen.
  local bx by bw bh
  read -r bx by bw bh <<<"$(geom BoxQuickProcessor)"
  if [ -n "$bx" ] && [ "$bx" -ge "$x" ] && [ $((bx + bw)) -le $((x + w)) ] && [ "$by" -ge "$y" ] &&
    [ $((by + bh)) -le $((y + h)) ] && [ "$bw" = 260 ]; then
    ok "$name: the quick box is reported inside the window ($bx $by $bw $bh)"
  else
    bad "$name: the quick box is reported at '$bx $by $bw $bh', the window is at $x $y $w $h"
  fi
  /usr/bin/import -window root "$WORK/screen.png"
  /usr/bin/convert "$WORK/screen.png" -crop "${w}x${h}+${x}+${y}" +repage "$ART/strip-4k-$name.png" &&
    ok "$name: screenshot $ART/strip-4k-$name.png"

  # No notification area here: the hide button says so and the strip stays.
  click_ctrl fmMain.btnMin
  local note
  note=$(timeout 5 xdotool search --sync --onlyvisible --name '^Pictavo$' | head -1)
  if [ -n "$note" ]; then
    sleep 0.5
    read -r nx ny nw nh <<<"$(win_geom "$note")"
    /usr/bin/import -window root "$WORK/screen.png"
    /usr/bin/convert "$WORK/screen.png" -crop "${nw}x${nh}+${nx}+${ny}" +repage \
      "$ART/no-tray-4k-$name.png"
    ok "$name: hiding without a notification area was refused with a message"
    xdotool key Return
    sleep 0.5
  else
    bad "$name: no message from the hide button"
  fi
  mapped "$win" && ok "$name: the strip stays on screen" || bad "$name: the strip went away"

  # Auto-hide at the right edge and back.
  xdotool mousemove 1900 1000
  slid_out() { ! mapped "$win" || [ "$(left_of "$win")" = "$SCREEN_W" ]; }
  wait_for 9 slid_out && ok "$name: slid out at the right edge" ||
    bad "$name: did not slide out (left $(left_of "$win"))"
  xdotool mousemove $((SCREEN_W - 1)) $((y + 40))
  back() { mapped "$win" && [ "$(left_of "$win")" = "$x" ]; }
  wait_for 2 back && ok "$name: came back at $x when the pointer touched the edge" ||
    bad "$name: did not come back (left $(left_of "$win"))"

  # Dragged by the caption to 12 device pixels (6 logical) from the left
  # edge: snaps onto it.
  local cx cy cw ch
  read -r cx cy cw ch <<<"$(ctrl fmMain.imgWinCaption)"
  cx=$((cx + 60)) cy=$((cy + ch / 2))
  local target=$((60 + 12))
  xdotool mousemove "$cx" "$cy" sleep 0.3 mousedown 1 sleep 0.2 mousemove $((cx - 1000)) "$cy" \
    sleep 0.2 mousemove $((cx - 2000)) "$cy" sleep 0.2 mousemove "$target" "$cy" sleep 0.3 mouseup 1
  sleep 0.5
  [ "$(left_of "$win")" = 0 ] && ok "$name: dragged near the left edge, snapped onto it" ||
    bad "$name: no snap, left $(left_of "$win")"
  stop_pid "$pid"
}

run_scaled qt_scale_factor QT_SCALE_FACTOR=2
echo 'Xft.dpi: 192' | xrdb -nocpp -merge
run_scaled xft_dpi

finish
