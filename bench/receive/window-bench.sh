#!/usr/bin/env bash
# The receive path with the terminal window shown on an X server of its own, beside the
# readers it is measured against: cat (the limit of the pty path) and tio, each reading an
# identical pty fed with the same 80-character CR LF lines. While it runs, one loop writes to
# /dev/null 20 times a second and another opens and closes a pty once a second, as other
# programs on a busy machine do; the idle figure is taken under that load.
#   bench/receive/window-bench.sh [build dir] [megabytes]   (DISPLAY_NUMBER=31 by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
megabytes=${2:-20}
display=:${DISPLAY_NUMBER:-31}

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
loops=()
cleanup() {
  for pid in "${loops[@]}"; do kill "$pid" 2>/dev/null || true; done
  kill "$xvfb" 2>/dev/null || true
  # Gone before the next run asks for the same display.
  wait "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
if ! kill -0 "$xvfb" 2>/dev/null; then
  echo "the X server for $display did not start (is the display taken? DISPLAY_NUMBER=n picks another)" >&2
  exit 1
fi

(while :; do echo x >/dev/null; sleep 0.05; done) &
loops+=("$!")
python3 -c '
import os, time
while True:
    master, slave = os.openpty()
    os.close(slave); os.close(master)
    time.sleep(1)' &
loops+=("$!")

echo "== cat reading the pty"
"$build/bench/pty_feed" "$megabytes" sh -c 'exec cat {} >/dev/null'
if command -v tio >/dev/null; then
  echo "== tio reading the pty (its output thrown away; a stdin that stays open, or it quits)"
  "$build/bench/pty_feed" "$megabytes" sh -c 'sleep 600 | tio {} >/dev/null 2>&1'
else
  echo "== tio is not installed (apt-get install tio); skipped"
fi
echo "== the terminal window, shown at 1000x700"
DISPLAY=$display QT_QPA_PLATFORM=xcb "$build/bench/receive_path_bench" "$megabytes" 10 200
