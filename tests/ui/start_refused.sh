#!/bin/sh
# A start of the window program that must be refused before any window:
#   sh start_refused.sh STATUS PATTERN PROGRAM [ARGUMENT...]
# runs PROGRAM without a display, with a home and XDG folders of its own that
# do not exist yet, and checks that it exits with STATUS (a number, or
# "nonzero" for any failure), says so in one line (holding PATTERN, when it is
# not empty), and writes nothing there: no settings, journal, cache or
# language choice.
set -u
[ $# -ge 3 ] || { echo "usage: sh start_refused.sh STATUS PATTERN PROGRAM [ARGUMENT...]" >&2; exit 2; }
expected=$1
pattern=$2
program=$3
shift 3

home=$(mktemp -d) || exit 1
trap 'rm -rf "$home"' EXIT

out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
    HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_STATE_HOME="$home/state" \
    XDG_CACHE_HOME="$home/cache" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" \
    "$program" "$@" 2>&1)
status=$?
printf '%s\n' "$out"

failed=0
if [ "$expected" = nonzero ]; then
    [ "$status" -ne 0 ] || { echo "FAIL: status 0, expected a failure"; failed=1; }
else
    [ "$status" -eq "$expected" ] || { echo "FAIL: status $status, expected $expected"; failed=1; }
fi
lines=$(printf '%s\n' "$out" | wc -l)
if [ -z "$out" ]; then
    echo "FAIL: no output, expected one line"
    failed=1
elif [ "$lines" -ne 1 ]; then
    echo "FAIL: $lines lines of output, expected one"
    failed=1
fi
if [ -n "$pattern" ] && ! printf '%s' "$out" | grep -q -- "$pattern"; then
    echo "FAIL: the line does not say \"$pattern\""
    failed=1
fi
written=$(find "$home" -mindepth 1)
if [ -n "$written" ]; then
    echo "FAIL: written in the home and XDG folders:"
    printf '%s\n' "$written"
    failed=1
fi
exit "$failed"
