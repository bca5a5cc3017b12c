#!/usr/bin/env bash
# The plot window fed by a pty board, shown on an X server of its own.
#   bench/plot/plot-bench.sh [build dir] [seconds] [lines a second] [N]  (DISPLAY_NUMBER=32 by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
display=:${DISPLAY_NUMBER:-32}

Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
if ! kill -0 "$xvfb" 2>/dev/null; then
  echo "the X server for $display did not start (DISPLAY_NUMBER=n picks another)" >&2
  exit 1
fi
DISPLAY=$display QT_QPA_PLATFORM=xcb "$build/bench/plot_bench" "${2:-60}" "${3:-2000}" "${4:-100000}" "${5:-20}"
