#!/usr/bin/env bash
# A termination signal closes the window as its close box does: the settings are stored
# and the program exits normally, also while a box of the start is up and when the settings
# cannot be saved.
set -u
program=$1
failures=0
folder_of() { echo "$1/CorvaneInc/RovuvaZarazazo"; }

# run_and_signal SIG [command prefix...]: runs the program on $config, sends SIG once it
# catches signals, and waits for it to end; status is its exit status, 999 when it did not end.
run_and_signal() {
  local sig=$1
  shift
  XDG_CONFIG_HOME=$config "$@" "$program" >"$config/out.log" 2>"$config/err.log" &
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
}

report() {  # report <name> <ok: 0 or 1>
  if [ "$2" -eq 0 ]; then
    echo "$1: exit status $status, settings file: $(ls "$(folder_of "$config")/1.0.reg" 2>&1)"
    cat "$config/out.log" "$config/err.log"
    failures=$((failures + 1))
  else
    echo "$1: closed normally"
  fi
}

for sig in TERM INT HUP; do
  config=$(mktemp -d)
  run_and_signal "$sig"
  file="$(folder_of "$config")/1.0.reg"
  ok=0
  [ "$status" -eq 0 ] && grep -q '"DebugPos"=' "$file" 2>/dev/null && ok=1
  report "SIG$sig" "$ok"
  rm -rf "$config"
done

# The stored port cannot be opened (not a tty): the signal comes while its error box is up.
# The program ends, status 0, and writes the settings once, keeping the stored port.
config=$(mktemp -d)
mkdir -p "$(folder_of "$config")"
printf 'COM41=/dev/null\n' >"$(folder_of "$config")/ports.conf"
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\CorvaneInc\\RovuvaZarazazo\\1.0]\r\n"DebugComPort"="COM41"\r\n' \
  >"$(folder_of "$config")/1.0.reg"
run_and_signal TERM
file="$(folder_of "$config")/1.0.reg"
ok=0
[ "$status" -eq 0 ] && grep -q '"DebugComPort"="COM41"' "$file" && grep -q '"EchoOn"=' "$file" && ok=1
report "SIGTERM while the start-up box is up" "$ok"
rm -rf "$config"

# The settings folder is read-only at exit: the failure goes to the standard error and the
# program still ends, status 0, instead of waiting for someone to answer its box.
config=$(mktemp -d)
chmod 755 "$config"
mkdir -p "$(folder_of "$config")"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  # Root writes into read-only folders; the program runs as nobody instead.
  if command -v setpriv >/dev/null; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$config")
    chown -R 65534:65534 "$config"
  else
    as_user=(skip)
  fi
fi
if [ "${as_user[0]:-}" = skip ]; then
  echo "read-only settings folder: SKIPPED (running as root without setpriv)"
else
  chmod 555 "$(folder_of "$config")"
  run_and_signal TERM "${as_user[@]}"
  ok=0
  [ "$status" -eq 0 ] && grep -q 'Failed to' "$config/err.log" && ok=1
  report "SIGTERM with a read-only settings folder" "$ok"
fi
chmod -R u+w "$config"
rm -rf "$config"
[ "$failures" -eq 0 ]
