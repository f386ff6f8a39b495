#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end test of pictavo in a Wayland session: weston with its headless
# back end and XWayland. Started the way a Wayland desktop starts it
# (WAYLAND_DISPLAY and DISPLAY set, QT_QPA_PLATFORM not), pictavo runs
# through XWayland; a picture dragged from pcmanfm-qt (an XWayland client
# too) onto a Resize box is written; without DISPLAY it says that XWayland
# is missing and ends with status 1.
# Usage: wayland_weston.sh PICTAVO ARTIFACT_FOLDER. Exits 77 (skipped, with
# the reason) when weston or a tool is missing or weston cannot start.
set -uo pipefail

APP=${1:?usage: wayland_weston.sh PICTAVO [ARTIFACT_FOLDER]}
ART=${2:-/tmp/pictavo-e2e-artifacts}
. "$(dirname "$0")/e2e_lib.sh"
need_tools weston Xwayland Xvfb pcmanfm-qt xdotool xwininfo dbus-daemon /usr/bin/import /usr/bin/convert \
  /usr/bin/identify
e2e_setup pictavo-e2e-wayland pics out
use_data_folder
# Near the top-left corner, away from the screen's edges: a strip at an edge
# slides in and out, which weston's window manager does not follow.
make_box_data "$WORK/data" 'Left=20\nTop=20\n'
write_resize_box "$WORK/data/Settings/box1.dat" "$WORK/out" 32 24
/usr/bin/convert -size 64x48 'xc:rgb(255,0,0)' "$WORK/pics/1red.png"
unset QT_QPA_PLATFORM DISPLAY

start_weston() { # TAG BACKEND: weston with XWayland on socket wayland-pictavo-TAG (in
  # WESTON_SOCKET), its process in PID_weston_TAG, its X display in XDISPLAY
  WESTON_SOCKET=wayland-pictavo-$1
  start_bg "weston_$1" weston --backend="$2" --socket="$WESTON_SOCKET" --xwayland --width=1280 \
    --height=800 --idle-time=0 --log="$WORK/weston-$1.log"
  wait_for 15 grep -q 'xserver listening on display' "$WORK/weston-$1.log" || return 1
  XDISPLAY=$(grep -o 'xserver listening on display :[0-9]*' "$WORK/weston-$1.log" | tail -1 |
    grep -o ':[0-9]*')
}

# ---------------------------------------------------------------- weston, headless
# XWayland's socket folder, which an X server makes for itself on a desktop.
[ -d /tmp/.X11-unix ] || mkdir -m 1777 /tmp/.X11-unix 2>/dev/null
if ! start_weston headless headless-backend.so; then
  echo "SKIP: weston with XWayland did not start here:"
  tail -5 "$WORK/weston-headless.log" 2>/dev/null
  exit 77
fi
export WAYLAND_DISPLAY=$WESTON_SOCKET
log "weston (headless) on $WAYLAND_DISPLAY, XWayland on $XDISPLAY"

"$APP" >"$WORK/noxwayland.out" 2>&1
STATUS=$?
[ "$STATUS" = 1 ] && grep -q XWayland "$WORK/noxwayland.out" \
  && ok "without DISPLAY: a clear message and status 1" \
  || bad "without DISPLAY: status $STATUS, $(cat "$WORK/noxwayland.out")"

export DISPLAY=$XDISPLAY
start_pictavo
ok "pictavo runs in the Wayland session through XWayland (QT_QPA_PLATFORM unset)"
stop_pid "$PID_app"
stop_pid "$PID_weston_headless"

# ---------------------------------------------------------------- weston in Xvfb: a drop
# The headless back end has no input device, and XWayland 22 aborts on the
# pointer events xdotool sends it there; weston's X11 back end (a window
# in Xvfb) has one, and is the same compositor with the same XWayland.
unset DISPLAY
start_x
XVFB_DISPLAY=$DISPLAY
start_weston x11 x11-backend.so || { bad "weston in Xvfb did not start"; finish; }
export WAYLAND_DISPLAY=$WESTON_SOCKET DISPLAY=$XDISPLAY
log "weston (X11 back end) on $WAYLAND_DISPLAY, XWayland on $XDISPLAY"
start_session_bus
start_pictavo
start_file_manager "$WORK/pics"
xdotool windowmove "$FM" 40 200 windowsize "$FM" 640 480
sleep 2
# XWayland's root window shows nothing: the file manager's own window is read.
icon_in_fm() {
  local x y w h g
  read -r x y w h <<<"$(win_geom "$FM")"
  /usr/bin/import -window "$FM" "$WORK/fm.png" 2>/dev/null || return 1
  g=$(/usr/bin/convert "$WORK/fm.png" -crop "${w}x$((h - 60))+0+60" +repage -fuzz 10% -fill black \
      +opaque 'rgb(255,0,0)' -trim -format '%w %h %X %Y' info: 2>/dev/null) || return 1
  set -- $g
  [ "$1" -ge 16 ] && [ "$2" -ge 16 ] || return 1
  echo $((x + ${3#+} + $1 / 2)) $((y + 60 + ${4#+} + $2 / 2))
}
wait_for 20 icon_in_fm || { bad "the picture's thumbnail was not found"; finish; }
RED=$(icon_in_fm)
# weston puts a new window where it likes and tells the program a place
# moved by the place it asked for: with the strip asking for a place near
# the corner, a point at the box's reported place still lies on the strip,
# and the program maps it back to that box. The box's place is read once
# the windows have settled.
read -r BX BY BW BH <<<"$(geom box1)"
log "red icon at $RED, box1 at $BX,$BY"
xdotool mousemove $RED click 1 sleep 0.3
xdnd_drag $RED $((BX + 60)) $((BY + 10))
if wait_for 20 has_size "$WORK/out/1red.png" "32 24"; then ok "a drop through XWayland was processed"
else bad "drop through XWayland: out holds [$(ls "$WORK/out" | tr '\n' ' ')]"; fi
DISPLAY=$XVFB_DISPLAY /usr/bin/import -window root "$ART/weston-in-xvfb.png"
cp "$WORK"/*.log "$ART/" 2>/dev/null

finish
