#!/usr/bin/env bash
# The program starts at once and stays small when the port database or the settings file is
# a FIFO or a 2 GB file, and leaves both as they were. "Started" is the window thread waiting
# in poll (the event loop, or the box that says what could not be read); the peak resident
# memory is read meanwhile. The bounds are generous: they tell a blocked or reading start
# (forever, or seconds and gigabytes) from a working one (a tenth of a second, 30 MB).
set -u
program=$1
failures=0
max_seconds=5
max_kb=$((100 * 1024))

# run <case> <kind of ports.conf> <kind of 1.0.reg>; a kind is fifo or huge
run() {
  local name=$1 config folder pid started=0 peak=0 start now
  config=$(mktemp -d)
  folder=$config/CorvaneInc/RovuvaZarazazo
  mkdir -p "$folder"
  for pair in "ports.conf:$2" "1.0.reg:$3"; do
    file=$folder/${pair%%:*}
    case ${pair#*:} in
      fifo) mkfifo "$file" ;;
      huge) truncate -s 2G "$file" ;;
    esac
  done
  XDG_CONFIG_HOME=$config QT_QPA_PLATFORM=offscreen "$program" >"$config/out.log" 2>&1 &
  pid=$!
  start=$(date +%s%N)
  while :; do
    now=$(date +%s%N)
    peak=$(awk '/^VmHWM:/ {print $2}' /proc/$pid/status 2>/dev/null || echo 0)
    # A reading start is stopped before it takes the machine's memory.
    [ "${peak:-0}" -gt "$max_kb" ] && break
    if grep -q poll /proc/$pid/wchan 2>/dev/null; then started=1; break; fi
    [ $(((now - start) / 1000000)) -gt $((max_seconds * 1000)) ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.02
  done
  local took=$(((now - start) / 1000000))
  kill -TERM "$pid" 2>/dev/null
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  local kept=1
  for pair in "ports.conf:$2" "1.0.reg:$3"; do
    file=$folder/${pair%%:*}
    case ${pair#*:} in
      fifo) [ -p "$file" ] || kept=0 ;;
      huge) [ "$(stat -c %s "$file")" = 2147483648 ] || kept=0 ;;
    esac
  done
  if [ "$started" -ne 1 ] || [ "${peak:-0}" -gt "$max_kb" ] || [ "$kept" -ne 1 ]; then
    echo "FAIL $name: started $started after $took ms, peak ${peak:-?} kB, files kept $kept"
    cat "$config/out.log"
    failures=$((failures + 1))
  else
    echo "ok $name: waiting for events after $took ms, peak $peak kB, both files kept"
  fi
  rm -rf "$config"
}

run "a FIFO port database and a 2 GB settings file" fifo huge
run "a 2 GB port database and a FIFO settings file" huge fifo
[ "$failures" -eq 0 ]
