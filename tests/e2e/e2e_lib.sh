# Shared by the end-to-end scripts (sourced): check reporting, waiting on
# state, processes started as children of the script and stopped by their
# PID, and an X session of Xvfb with openbox. The script sets WORK first.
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
start_x() { # Xvfb on a free display (exported as DISPLAY), then openbox
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.out" 2>&1 &
  PIDS+=($!)
  wait_for 10 test -s "$WORK/display" || { echo "FAIL: Xvfb did not start"; exit 1; }
  DISPLAY=":$(head -1 "$WORK/display")"
  export DISPLAY
}
start_openbox() {
  start_bg openbox openbox
  wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || bad "openbox not up"
}
finish() { # the summary line and the exit status
  [ "$FAILS" = 0 ] && { echo "e2e: all checks passed"; exit 0; }
  echo "e2e: $FAILS check(s) failed"
  exit 1
}

# Windows, colours and drags on the X screen; WORK and ART are the calling
# script's scratch and artefact folders.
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
xdnd_drag() { # SX SY TX TY: press, start the drag inside the source, travel, settle, release
  xdotool mousemove "$1" "$2" sleep 0.3 mousedown 1 sleep 0.3 \
          mousemove $(($1 + 15)) $(($2 + 5)) sleep 0.3 mousemove $(($1 + 40)) $(($2 + 10)) sleep 0.3 \
          mousemove $(($3 - 8)) $(($4 - 8)) sleep 0.3 mousemove "$3" "$4" sleep 0.5 mouseup 1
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
