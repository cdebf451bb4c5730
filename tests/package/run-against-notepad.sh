#!/bin/sh
# Runs a host program against Wine's own notepad: starts a notepad, runs the
# program with notepad's window title as its argument, and ends that notepad.
#   run-against-notepad.sh wine host.exe
wine notepad </dev/null >/dev/null 2>&1 &
notepad=$!
"$@" "Untitled - Notepad" </dev/null
status=$?
kill "$notepad" 2>/dev/null
wait "$notepad" 2>/dev/null
exit $status
