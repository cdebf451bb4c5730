#!/bin/sh
# Runs a host program against Wine's own notepads, the 64-bit one and the
# 32-bit one, in a 64-bit prefix: starts both, runs the program with their
# window title and the count 2 as its arguments, and ends them.
#   run-against-notepad.sh wine host.exe
/usr/lib/wine/wine64 notepad </dev/null >/dev/null 2>&1 &
notepad64=$!
wine notepad </dev/null >/dev/null 2>&1 &
notepad32=$!
"$@" "Untitled - Notepad" 2 </dev/null
status=$?
kill "$notepad64" "$notepad32" 2>/dev/null
wait "$notepad64" "$notepad32" 2>/dev/null
exit $status
