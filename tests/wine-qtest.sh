#!/usr/bin/env bash
# Runs one Qt Test program under wine and prints its report. Under wine a Qt Test program
# prints nothing to an output that is not a console, so the report goes to a file.
# Usage: wine-qtest.sh WINE_LOADER PROGRAM.exe [ARGUMENTS...]
set -uo pipefail
loader=$1
program=$2
shift 2
work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-qtest.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Wine sees the host's root as drive Z:.
"$loader" "$program" -o "Z:${work//\//\\}\\report.txt,txt" "$@"
status=$?
cat "$work/report.txt" 2>/dev/null
exit $status
