# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the end-to-end scripts (sourced after APP and ART are set):
# the opening steps every script takes (tools, scratch folder, environment,
# cleanup), check reporting, waiting on state, processes started as
# children of the script and stopped by their PID, an X session of Xvfb
# with openbox and a session bus.
PIDS=()
FAILS=0
log() { printf '[e2e] %s\n' "$*"; }
ok() { printf '[ OK ] %s\n' "$*"; }
bad() { printf '[FAIL] %s\n' "$*"; FAILS=$((FAILS + 1)); }
stop_pid() { # PID: ask it to end, then force it after 3 s, and reap it
  kill "$1" 2>/dev/null || return 0
  local n
  for n in $(seq 15); do kill -0 "$1" 2>/dev/null || break; sleep 0.2; done
  kill -KILL "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}
stop_all() { # every process started here, the latest first
  local i
  for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do stop_pid "${PIDS[i]}"; done
}
wait_for() { # SECONDS CMD...: poll CMD every 0.2 s until it succeeds
  local end=$((SECONDS + $1)); shift
  until "$@" >/dev/null 2>&1; do ((SECONDS >= end)) && return 1; sleep 0.2; done
}
start_bg() { # NAME CMD...: start as a child of this script
  local name=$1; shift
  "$@" >"$WORK/$name.out" 2>"$WORK/$name.err" &
  PIDS+=($!)
  eval "PID_$name=$!"
}
SCREEN_W=1280
SCREEN_H=800
start_x() { # [WxH]: Xvfb on a free display (exported as DISPLAY), 1280x800 unless given
  if [ $# -ge 1 ]; then SCREEN_W=${1%x*} SCREEN_H=${1#*x}; fi
  Xvfb -displayfd 3 -screen 0 "${SCREEN_W}x${SCREEN_H}x24" -nolisten tcp 3>"$WORK/display" \
    >"$WORK/xvfb.out" 2>&1 &
  PIDS+=($!)
  wait_for 10 test -s "$WORK/display" || { echo "FAIL: Xvfb did not start"; exit 1; }
  DISPLAY=":$(head -1 "$WORK/display")"
  export DISPLAY
}
start_session_bus() { # a private D-Bus session bus (pcmanfm-qt needs one)
  dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$WORK/dbus.addr" >/dev/null 2>&1 &
  PIDS+=($!)
  wait_for 5 test -s "$WORK/dbus.addr" || { echo "FAIL: dbus-daemon did not start"; exit 1; }
  DBUS_SESSION_BUS_ADDRESS=$(head -1 "$WORK/dbus.addr")
  export DBUS_SESSION_BUS_ADDRESS
}
start_desktop() { # [WxH]: Xvfb (start_x), a session bus, openbox
  start_x "$@"
  start_session_bus
  start_openbox
}
start_openbox() {
  start_bg openbox openbox
  wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || bad "openbox not up"
}
# What start_desktop, show_in_file_manager and the screenshots need.
DESKTOP_TOOLS="Xvfb openbox pcmanfm-qt xdotool xwininfo xprop dbus-daemon /usr/bin/import /usr/bin/convert"
need_tools() { # TOOL...: skip the test (exit 77) when one is missing; fail without APP
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
  [ -x "$APP" ] || { echo "FAIL: no program at $APP"; exit 1; }
}
# PREFIX [FOLDER...]: the scratch folder WORK (/tmp/PREFIX.XXXXXX) with a
# home, a private runtime folder and the FOLDERs inside; the artefact folder
# ART; every program started sees only them. At the end the processes
# started here are stopped, their reports kept in ART/logs for a failure's
# reader, and WORK removed.
e2e_setup() {
  WORK=$(mktemp -d "/tmp/$1.XXXXXX")
  shift
  mkdir -p "$ART" "$WORK/home"
  local folder
  for folder in "$@"; do mkdir -p "$WORK/$folder"; done
  install -d -m 700 "$WORK/runtime"
  trap e2e_cleanup EXIT
  export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_CACHE_HOME=$WORK/home/.cache \
         XDG_DATA_HOME=$WORK/home/.local/share XDG_RUNTIME_DIR=$WORK/runtime \
         PICTAVO_E2E=1 QT_QPA_PLATFORM=xcb LANG=C.UTF-8
  unset SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS
}
e2e_cleanup() {
  stop_all
  mkdir -p "$ART/logs" && cp "$WORK"/*.out "$WORK"/*.err "$ART/logs/" 2>/dev/null
  rm -rf "$WORK"
}
use_data_folder() { # the program's data folder WORK/data, no welcome window (nobody answers it)
  mkdir -p "$WORK/data/Settings"
  export PICTAVO_HOME=$WORK/data PICTAVO_NO_WELCOME=1
}
start_pictavo() { # pictavo with the environment, reporting to APPLOG; its window in APPWIN
  APPLOG=$WORK/app.out
  start_bg app "$APP"
  wait_for 20 grep -q '^READY' "$APPLOG" || { bad "pictavo printed no READY"; cat "$WORK/app.err"; exit 1; }
  APPWIN=$(strip_window)
}
strip_window() { timeout 10 xdotool search --sync --onlyvisible --name 'Edit pictures in one drag' | head -1; }
make_box_data() { # FOLDER INI-LINES: a data folder with the quick box and one box of every
  # kind (Resize, Brightness/Contrast, HSL, Color balance, custom "Web pictures"), and the
  # lines of section Window after FirstTime=0
  mkdir -p "$1/Settings"
  printf '[Window]\nFirstTime=0\n%b' "$2" >"$1/Pictavo.ini"
  {
    printf '[General]\nBoxCount=5\nCounter=5\n'
    local n=0 kind
    for kind in 0 3 2 1 4; do
      printf '[Box_%d]\nDockPos=%d\nSettingFile=box%d.dat\nVisible=1\nBoxType=%d\nBoxName=box%d\n' \
        "$n" $((100 + n * 50)) $((n + 1)) "$kind" $((n + 1))
      n=$((n + 1))
    done
  } >"$1/Settings/box.dat"
  printf '[General]\nDescription=Web pictures\n' >"$1/Settings/box5.dat"
}
# The windows and controls the program reports (E2EWatchWindows) in APPLOG.
ctrl() { # WINDOW.CONTROL -> X Y W H of its last report
  grep "^CTRL $1 " "$APPLOG" | tail -1 | cut -d' ' -f3-
}
click_ctrl() { # WINDOW.CONTROL [DX DY]: click it, at its centre or at DX,DY inside it
  local x y w h
  read -r x y w h <<<"$(ctrl "$1")"
  [ -n "$x" ] || { bad "no control $1 reported"; return 1; }
  xdotool mousemove $((x + ${2:-$((w / 2))})) $((y + ${3:-$((h / 2))})) sleep 0.2 click 1 sleep 0.4
}
wait_shown() { # WINDOW COUNT: until the window was shown COUNT times
  wait_for 15 sh -c "[ \$(grep -c '^SHOWN $1\$' '$APPLOG') -ge $2 ]"
}
type_into() { # WINDOW.CONTROL TEXT: replace the edit's text
  click_ctrl "$1" && xdotool key --clearmodifiers ctrl+a sleep 0.1 type --delay 40 "$2"
  sleep 0.2
}
left_of() { xwininfo -id "$1" | awk '/Absolute upper-left X/{print $NF}'; }
mapped() { xwininfo -id "$1" | grep -q 'IsViewable'; }
size_of() { /usr/bin/identify -format '%w %h' "$1" 2>/dev/null; }
has_size() { [ "$(size_of "$1")" = "$2" ]; }
finish() { # the summary line and the exit status
  [ "$FAILS" = 0 ] && { echo "e2e: all checks passed"; exit 0; }
  echo "e2e: $FAILS check(s) failed"
  exit 1
}

# Windows, colours and drags on the X screen.
win_geom() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
                           /Width:/{w=$NF} /Height:/{h=$NF} END{print x,y,w,h}'
}
find_colour() { # COLOUR X Y W H -> centre of that colour's pixels in the region
  /usr/bin/import -window root "$WORK/find.png"
  local g
  g=$(/usr/bin/convert "$WORK/find.png" -crop "$4x$5+$2+$3" +repage -fuzz 10% -fill black \
      +opaque "$1" -trim -format '%w %h %X %Y' info: 2>/dev/null) || return 1
  set -- $g "$2" "$3"
  [ "$1" -ge 16 ] && [ "$2" -ge 16 ] || return 1
  echo $(($5 + ${3#+} + $1 / 2)) $(($6 + ${4#+} + $2 / 2))
}
xdnd_drag() { # SX SY TX TY [VIA_X VIA_Y]: press, start the drag inside the source, travel
  # (by way of VIA when given), settle, release
  local via=()
  [ $# -ge 6 ] && via=(mousemove "$5" "$6" sleep 0.8)
  xdotool mousemove "$1" "$2" sleep 0.3 mousedown 1 sleep 0.3 \
          mousemove $(($1 + 15)) $(($2 + 5)) sleep 0.3 mousemove $(($1 + 40)) $(($2 + 10)) sleep 0.3 \
          "${via[@]}" mousemove $(($3 - 8)) $(($4 - 8)) sleep 0.3 mousemove "$3" "$4" sleep 0.5 mouseup 1
}
# The strip at a screen edge slides out of sight a few seconds after the
# pointer leaves it; a person going to it touches that edge first and it
# comes back. SCREEN_W is the screen's width (start_x).
strip_edge() { # X: the screen edge nearest to X
  [ "$1" -lt $((SCREEN_W / 2)) ] && echo 0 || echo $((SCREEN_W - 1))
}
strip_click() { # X Y BUTTON: touch the strip's edge so that it is back, then click at X Y
  xdotool mousemove "$(strip_edge "$1")" "$2" sleep 0.8 mousemove "$1" "$2" sleep 0.3 click "$3"
}
reveal_strip() { # touch the strip's edge at the quick box: back, its boxes report their places
  local x y w h
  read -r x y w h <<<"$(geom BoxQuickProcessor)"
  xdotool mousemove "$(strip_edge "$x")" $((y + 5)) sleep 1
}
geom() { # BOX -> X Y W H where the box was last wholly on screen
  grep "^GEOM $1 " "$APPLOG" | awk -v w="$SCREEN_W" '$3 >= 0 && $3 + $5 <= w' | tail -1 |
    cut -d' ' -f3-
}
xdnd_drag_to_strip() { # SX SY TX TY: as xdnd_drag, touching the strip's edge at TY on the way
  xdnd_drag "$1" "$2" "$3" "$4" "$(strip_edge "$3")" "$4"
}
fm_window() { xdotool search --onlyvisible --class pcmanfm-qt 2>/dev/null | head -1; }
fm_up() { [ -n "$(fm_window)" ]; }
# pcmanfm-qt now and then hangs at start while it looks up the folder it was
# given (it waits in a nested event loop for a job that has already ended):
# such a start is ended and made again.
start_file_manager() { # FOLDER: pcmanfm-qt showing it, its window in FM; else the test fails
  FM=
  local attempt
  for attempt in 1 2 3 4 5; do
    start_bg fm pcmanfm-qt "$1"
    wait_for 12 fm_up && { FM=$(fm_window); return 0; }
    log "pcmanfm-qt showed no window (attempt $attempt)"
    stop_pid "$PID_fm"
  done
  /usr/bin/import -window root "$ART/no-file-manager.png"
  bad "pcmanfm-qt did not open"
  exit 1
}
show_in_file_manager() { # FOLDER COLOUR: pcmanfm-qt showing FOLDER at 40,200 (640x480), once
  # a thumbnail of COLOUR is there; the view's part of the screen in REGION ("X Y W H")
  start_file_manager "$1"
  xdotool windowmove "$FM" 40 200 windowsize "$FM" 640 480
  sleep 1
  local x y w h
  read -r x y w h <<<"$(win_geom "$FM")"
  REGION="$x $((y + 60)) $w $((h - 60))"
  wait_for 20 find_colour "$2" $REGION || { bad "thumbnails not found"; exit 1; }
}
write_resize_box() { # FILE OUT_FOLDER W H: a processor file that resizes to WxH into OUT_FOLDER
  printf '[General]\nOutFolder=%s\nAskOverwrite=0\n[ImageProc]\nResize=1\n[PRM_Resize]\nWidth=%s\nHeight=%s\nKeepRatio=False\nAutoCrop=False\n' \
    "$2" "$3" "$4" >"$1"
}
