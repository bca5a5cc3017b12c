#!/usr/bin/env bash
# The program's command line: help, version and bad arguments are answered before any window
# exists. No display is given, so a program that got as far as a window would abort instead.
set -u
program=$1
failures=0
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
export XDG_CONFIG_HOME=$config QT_QPA_PLATFORM=xcb
unset DISPLAY WAYLAND_DISPLAY

# expect <exit status> <stream that must hold the text: out or err> <text> -- <arguments...>
expect() {
  local status=$1 stream=$2 text=$3
  shift 4
  "$program" "$@" >"$config/out" 2>"$config/err"
  local got=$?
  local other=err
  [ "$stream" = err ] && other=out
  if [ "$got" -ne "$status" ] || ! grep -qF -- "$text" "$config/$stream" || [ -s "$config/$other" ]; then
    echo "FAIL: $* -> status $got (wanted $status)"
    echo "  stdout: $(cat "$config/out")"
    echo "  stderr: $(cat "$config/err")"
    failures=$((failures + 1))
  else
    echo "ok: $* -> $got"
  fi
}

expect 0 out "Usage: corvane-serial-terminal [PORT] [--baud RATE]" -- --help
expect 0 out "corvane-serial-terminal 1.0" -- --version
expect 2 err "corvane-serial-terminal: unsupported baud rate '123'" -- COM5 --baud 123
expect 2 err "corvane-serial-terminal: unknown option '--speed'" -- --speed 9600
expect 2 err "corvane-serial-terminal: 'ttyUSB0' is no port" -- ttyUSB0
expect 2 err "corvane-serial-terminal: '/nonexistent/tty' is no serial device: no such file" -- /nonexistent/tty
expect 2 err "corvane-serial-terminal: '/etc/hostname' is no serial device" -- /etc/hostname
expect 2 err "corvane-serial-terminal: '/dev/null' is no serial device: it is no terminal" -- /dev/null
# A line break in a path would make two lines of ports.conf: the path is refused, whatever it
# leads to (here a terminal device behind a link).
mkdir -p "$config/d"$'\n'"COM8="
ln -s /dev/tty "$config/d"$'\n'"COM8=/p"
expect 2 err "holds a control character" -- "$config/d"$'\n'"COM8=/p"
# No settings and no port names were stored by a refused start.
for file in 1.0.reg ports.conf; do
  if [ -e "$config/CorvaneInc/RovuvaZarazazo/$file" ]; then
    echo "FAIL: a refused start wrote $file: $(cat "$config/CorvaneInc/RovuvaZarazazo/$file")"
    failures=$((failures + 1))
  fi
done
# One that was there stays as it was.
mkdir -p "$config/CorvaneInc/RovuvaZarazazo"
printf 'COM20=/dev/pts/9\n' >"$config/CorvaneInc/RovuvaZarazazo/ports.conf"
expect 2 err "'/dev/null' is no serial device" -- /dev/null
expect 2 err "holds a control character" -- "$config/d"$'\n'"COM8=/p"
if [ "$(cat "$config/CorvaneInc/RovuvaZarazazo/ports.conf")" != "COM20=/dev/pts/9" ]; then
  echo "FAIL: a refused start changed ports.conf: $(cat "$config/CorvaneInc/RovuvaZarazazo/ports.conf")"
  failures=$((failures + 1))
fi
exit $((failures > 0))
