#!/usr/bin/env bash
# cmake --install into a fresh prefix leaves the program, a valid desktop entry and the icon
# where desktops look for them.
set -u
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || { cat "$prefix.log"; fail "cmake --install"; }
rm -f "$prefix.log"
program=$prefix/bin/corvane-serial-terminal
entry=$prefix/share/applications/corvane-serial-terminal.desktop
icon=$prefix/share/icons/hicolor/scalable/apps/corvane-serial-terminal.svg
[ -x "$program" ] || fail "no program at $program"
[ -f "$entry" ] || fail "no desktop entry at $entry"
[ -f "$icon" ] && grep -q '<svg' "$icon" || fail "no SVG icon at $icon"
if [ -f "$entry" ]; then
  desktop-file-validate "$entry" || fail "desktop-file-validate"
  grep -qx 'Exec=corvane-serial-terminal' "$entry" || fail "Exec is not the installed program"
  grep -qx 'Icon=corvane-serial-terminal' "$entry" || fail "Icon is not the installed icon's name"
  grep -qx 'Categories=Development;Electronics;' "$entry" || fail "Categories"
fi
[ -x "$program" ] && { "$program" --version | grep -q '^corvane-serial-terminal ' || fail "installed program does not run"; }
echo "installed: $(cd "$prefix" && find . -type f | sort | tr '\n' ' ')"
exit $((failures > 0))
