#!/usr/bin/env bash
# A termination signal closes the window as its close box does: the settings are stored
# and the program exits normally.
set -u
program=$1
failures=0
for sig in TERM INT HUP; do
  config=$(mktemp -d)
  XDG_CONFIG_HOME=$config "$program" >"$config/out.log" 2>&1 &
  pid=$!
  # Wait until the program catches the signal (bit 15 of its caught-signal mask for TERM).
  for _ in $(seq 200); do
    mask=$(awk '/^SigCgt/ {print $2}' /proc/$pid/status 2>/dev/null || true)
    [ -n "$mask" ] && (( (0x$mask >> 14) & 1 )) && break
    sleep 0.05
  done
  sleep 0.5
  kill -s "$sig" "$pid"
  status=0
  for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$pid" 2>/dev/null; then kill -9 "$pid"; status=999; else wait "$pid"; status=$?; fi
  file="$config/CorvaneInc/RovuvaZarazazo/1.0.reg"
  if [ "$status" -ne 0 ] || ! grep -q '"DebugPos"=' "$file" 2>/dev/null; then
    echo "SIG$sig: exit status $status, settings file: $(ls "$file" 2>&1)"; cat "$config/out.log"
    failures=$((failures + 1))
  else
    echo "SIG$sig: closed normally and stored the settings"
  fi
  rm -rf "$config"
done
[ "$failures" -eq 0 ]
