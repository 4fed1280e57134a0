#!/usr/bin/env bash
# Opens the program: on the X display, or on the Wayland compositor of a session that has only
# Wayland. Without either it runs it on a virtual X server, saves a screenshot of what opened,
# prints its path and ends.
#
# Every wait has a time limit. When the main window does not appear, the script says why and
# ends with a non-zero status instead of waiting for ever.
set -euo pipefail
program=$(realpath "$1")
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$program"
fi
# WAYLAND_DISPLAY names a socket in the runtime folder, or gives its path.
if [ -n "${WAYLAND_DISPLAY:-}" ]; then
  socket=$WAYLAND_DISPLAY
  [[ $socket == /* ]] || socket="${XDG_RUNTIME_DIR:-/nonexistent}/$socket"
  if [ -S "$socket" ]; then
    exec "$program"
  fi
fi

echo "No display found: running the program on a virtual X server instead."
shots="$(dirname "$program")/screenshots"
mkdir -p "$shots"
scratch=$(mktemp -d)
pids=()
cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do wait "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

fail() {
  echo "run.sh: $*" >&2
  exit 1
}

# wait_until TENTHS COMMAND...: true as soon as the command succeeds, false after the limit.
wait_until() {
  local limit=$1 i
  shift
  for ((i = 0; i < limit; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# The X server chooses a free display number itself and writes it down when it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
pids+=($!)
has_line() { [ "$(wc -l <"$1")" -ge 1 ]; }
wait_until 300 has_line "$scratch/display" || fail "the virtual X server did not start within 30 s"
export DISPLAY=":$(head -n 1 "$scratch/display")"

# A window that asks to be shown while the window manager is still starting may be left
# unshown for good. The window manager is ready once it has shown a window of its own: a small
# probe window that it gives a frame (WM_STATE). A probe that is not taken in is replaced, and a
# window manager that ended is started again; what both said is shown when none was taken in.
# A window manager started again takes the place of the one that ended in the list of what
# the clean-up stops, so it never signals a process id that may have been given out again.
wm_slot=${#pids[@]}
start_wm() {
  openbox >>"$scratch/wm.log" 2>&1 &
  wm=$!
  pids[wm_slot]=$wm
}
probe_managed() {
  local wid
  wid=$(xdotool search --name '^run-wm-probe$' 2>/dev/null | head -n 1) || return 1
  [ -n "$wid" ] && xprop -id "$wid" WM_STATE 2>/dev/null | grep -q 'Normal'
}
start_wm
wm_ready=0
wm_restarts=0
wm_deadline=$((SECONDS + 40))
while [ "$wm_ready" -eq 0 ] && [ "$SECONDS" -lt "$wm_deadline" ]; do
  if ! kill -0 "$wm" 2>/dev/null; then
    [ "$wm_restarts" -gt 0 ] || echo "run.sh: the window manager ended at its start; starting it again" >&2
    wm_restarts=$((wm_restarts + 1))
    start_wm
  fi
  xmessage -title run-wm-probe -geometry 1x1+0+0 probe >>"$scratch/probe.log" 2>&1 &
  probe=$!
  if wait_until 10 probe_managed; then wm_ready=1; fi
  kill "$probe" 2>/dev/null || true
  wait "$probe" 2>/dev/null || true
done
if [ "$wm_ready" -eq 0 ]; then
  kill -0 "${pids[0]}" 2>/dev/null || echo "run.sh: the virtual X server $DISPLAY has ended" >&2
  for log in wm probe; do
    if [ -s "$scratch/$log.log" ]; then
      echo "run.sh: $log output:" >&2
      tail -n 10 "$scratch/$log.log" >&2
    fi
  done
  fail "the window manager did not manage a window within 40 s (started again $wm_restarts times)"
fi

"$program" >"$scratch/program.log" 2>&1 &
app=$!
pids+=($app)
main_window() {
  xdotool search --onlyvisible --name '^Setup$' >/dev/null 2>&1 && return 0
  kill -0 "$app" 2>/dev/null || {
    local status=0
    wait "$app" || status=$?
    tail -n 20 "$scratch/program.log" >&2
    fail "the program ended with status $status before its main window appeared"
  }
  return 1
}
wait_until 600 main_window || {
  tail -n 20 "$scratch/program.log" >&2
  fail "the main window \"Setup\" did not appear within 60 s"
}
# The help window opens by itself shortly after the main window.
wait_until 100 xdotool search --onlyvisible --name '^Instructions for Settings utility$' >/dev/null 2>&1 || true
sleep 1
shot="$shots/run-$(date +%Y%m%d-%H%M%S).png"
import -window root "$shot" || fail "could not take the screenshot"
echo "Screenshot of the program: $shot"
