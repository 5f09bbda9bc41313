#!/usr/bin/env bash
# Starts Calmora. Without a graphical display it runs on a virtual one and
# keeps build/screenshot.png up to date with the main window until stopped.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; then
  exec build/calmora "$@"
fi

echo "No graphical display found: running Calmora on a virtual display (Xvfb + openbox)."
echo "A screenshot of the main window is saved to build/screenshot.png every few seconds. Press Ctrl+C to stop."
exec scripts/with-display.sh bash -c '
  build/calmora "$@" &
  app=$!
  trap "kill $app 2>/dev/null" INT TERM EXIT
  while kill -0 "$app" 2>/dev/null; do
    sleep 3
    window=$(xdotool search --onlyvisible --classname "^calmora$" 2>/dev/null | head -n 1 || true)
    if [[ -n "$window" ]]; then
      import -window "$window" build/screenshot.png.tmp.png 2>/dev/null && mv build/screenshot.png.tmp.png build/screenshot.png
    fi
  done
  wait "$app"
' calmora-run "$@"
