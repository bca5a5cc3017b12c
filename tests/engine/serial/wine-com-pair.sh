#!/usr/bin/env bash
# Runs one Windows test program under wine with a COM port pair of its own: two
# pseudo-terminals joined by socat, mapped as COMn in the prefix's dosdevices. The port under
# test and the board's end are passed as CORVANE_TEST_PORT and CORVANE_TEST_BOARD. When the
# program creates the file CORVANE_TEST_UNPLUG names, socat is ended (the board goes away)
# and the file is removed once the port has hung up.
# Usage: wine-com-pair.sh WINE_LOADER PROGRAM.exe [ARGUMENTS...]
set -euo pipefail
loader=$1
shift
dosdevices=${WINEPREFIX:-$HOME/.wine}/dosdevices
command -v socat >/dev/null || { echo "wine-com-pair.sh: socat is missing" >&2; exit 1; }
[ -d "$dosdevices" ] || { echo "wine-com-pair.sh: no prefix at $dosdevices" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-com.XXXXXX")
socat_pid=""
links=()
cleanup() {
  [ -z "$socat_pid" ] || kill "$socat_pid" 2>/dev/null || true
  [ ${#links[@]} -eq 0 ] || rm -f "${links[@]}"
  rm -rf "$work"
}
trap cleanup EXIT

socat pty,rawer,link="$work/port" pty,rawer,link="$work/board" 2>/dev/null &
socat_pid=$!
for _ in $(seq 100); do
  [ -L "$work/port" ] && [ -L "$work/board" ] && break
  sleep 0.02
done
[ -L "$work/board" ] || { echo "wine-com-pair.sh: socat made no ptys" >&2; exit 1; }

# Programs run side by side: ln -s fails on a number already taken, so each claims its own.
claim() {
  local n
  for n in $(seq 10 99); do
    if ln -s "$1" "$dosdevices/com$n" 2>/dev/null; then
      echo "COM$n"
      return 0
    fi
  done
  echo "wine-com-pair.sh: no free COM number" >&2
  return 1
}
CORVANE_TEST_PORT=$(claim "$(readlink -f "$work/port")")
links+=("$dosdevices/${CORVANE_TEST_PORT,,}")
CORVANE_TEST_BOARD=$(claim "$(readlink -f "$work/board")")
links+=("$dosdevices/${CORVANE_TEST_BOARD,,}")
# Wine sees the host's root as drive Z:.
CORVANE_TEST_UNPLUG="Z:${work//\//\\}\\unplug"
export CORVANE_TEST_PORT CORVANE_TEST_BOARD CORVANE_TEST_UNPLUG

"$loader" "$@" &
program=$!
while kill -0 "$program" 2>/dev/null; do
  if [ -e "$work/unplug" ] && [ -n "$socat_pid" ]; then
    kill "$socat_pid" 2>/dev/null || true
    wait "$socat_pid" 2>/dev/null || true
    socat_pid=""
    rm -f "$work/unplug"
  fi
  sleep 0.02
done
wait "$program"
