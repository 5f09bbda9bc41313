#!/usr/bin/env bash
# Runs a command on a private virtual display (Xvfb) with an EWMH window
# manager (openbox), a D-Bus session bus and a StatusNotifier watcher, so the
# application gets real windows, a tray host and single-instance hand-over.
set -euo pipefail

if [[ -z "${CALMORA_IN_SESSION_BUS:-}" ]]; then
  export CALMORA_IN_SESSION_BUS=1
  exec dbus-run-session -- "$0" "$@"
fi

display_number=$(( 90 + RANDOM % 400 ))
while [[ -e "/tmp/.X11-unix/X${display_number}" || -e "/tmp/.X${display_number}-lock" ]]; do
  display_number=$(( display_number + 1 ))
done
export DISPLAY=":${display_number}"

Xvfb "$DISPLAY" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
cleanup() {
  kill "${wm_pid:-}" "${watcher_pid:-}" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT

for _ in $(seq 1 100); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.05
done
openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
dbus-update-activation-environment DISPLAY >/dev/null 2>&1 || true
if command -v status-notifier-watcher >/dev/null; then
  status-notifier-watcher >/dev/null 2>&1 &
  watcher_pid=$!
fi

"$@"
