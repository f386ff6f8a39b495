#!/usr/bin/env bash
# End-to-end test of pictavo: under Xvfb with openbox, real drags from the
# pcmanfm-qt file manager onto the quick box's rotate-right button and onto
# a Resize box; checks the files written and keeps a screenshot.
# Usage: drop_on_boxes.sh PICTAVO ARTIFACT_FOLDER. Exits 77 (skipped) when a
# tool is missing. Only processes started here are stopped, by their PID.
set -uo pipefail

APP=${1:?usage: drop_on_boxes.sh PICTAVO [ARTIFACT_FOLDER]}
ART=${2:-/tmp/pictavo-e2e-artifacts}
for tool in Xvfb openbox pcmanfm-qt xdotool xwininfo xprop dbus-daemon /usr/bin/import \
            /usr/bin/convert /usr/bin/identify; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -x "$APP" ] || { echo "FAIL: no program at $APP"; exit 1; }

WORK=$(mktemp -d /tmp/pictavo-e2e.XXXXXX)
mkdir -p "$ART" "$WORK/home" "$WORK/pics" "$WORK/out" "$WORK/data/Settings"
install -d -m 700 "$WORK/runtime"
. "$(dirname "$0")/e2e_lib.sh"
cleanup() {
  stop_all
  mkdir -p "$ART/logs" && cp "$WORK"/*.out "$WORK"/*.err "$ART/logs/" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
size_of() { /usr/bin/identify -format '%w %h' "$1" 2>/dev/null; }
has_size() { [ "$(size_of "$1")" = "$2" ]; }

# ---------------------------------------------------------------- fixtures
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_CACHE_HOME=$WORK/home/.cache \
       XDG_DATA_HOME=$WORK/home/.local/share XDG_RUNTIME_DIR=$WORK/runtime \
       PICTAVO_HOME=$WORK/data PICTAVO_E2E=1 PICTAVO_NO_WELCOME=1 QT_QPA_PLATFORM=xcb
unset SESSION_MANAGER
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
start_x
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$WORK/dbus.addr" >/dev/null 2>&1 &
PIDS+=($!)
wait_for 5 test -s "$WORK/dbus.addr" || { echo "FAIL: dbus-daemon did not start"; exit 1; }
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$WORK/dbus.addr")
export DBUS_SESSION_BUS_ADDRESS
start_openbox

# ---------------------------------------------------------------- pictavo
APPLOG=$WORK/app.out
start_bg app "$APP"
wait_for 20 grep -q '^READY' "$APPLOG" || { bad "pictavo printed no READY"; cat "$WORK/app.err"; exit 1; }
sleep 0.5  # let the window manager settle; a move re-prints the geometry
read -r QX QY QW QH <<<"$(geom BoxQuickProcessor)"
read -r BX BY BW BH <<<"$(geom box1)"
log "quick box at $QX,$QY ${QW}x$QH; box1 at $BX,$BY ${BW}x$BH"
[ "$QW" = 130 ] && [ "$QH" = 60 ] && [ "$BH" = 37 ] && ok "box geometry reported" || bad "geometry: $QW $QH $BH"
APPWIN=$(timeout 10 xdotool search --sync --onlyvisible --name 'Edit pictures in one drag' | head -1)
xprop -id "$APPWIN" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE && ok "window stays on top" \
  || bad "window is not kept above"

# ---------------------------------------------------------------- file manager
start_file_manager "$WORK/pics"
xdotool windowmove "$FM" 40 200 windowsize "$FM" 640 480
sleep 1
read -r FX FY FW FH <<<"$(win_geom "$FM")"
REGION="$FX $((FY + 60)) $FW $((FH - 60))"
wait_for 20 find_colour 'rgb(255,0,0)' $REGION || { bad "thumbnails not found"; exit 1; }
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
