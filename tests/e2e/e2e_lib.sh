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
