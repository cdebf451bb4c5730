#!/usr/bin/env bash
# Runs one command in a Wine desktop of its own (its own prefix in <folder>
# and its own X server) whose Wine reports <dpi> dots per inch. Tests that
# need another DPI or other system metrics run here, so that nothing the
# shared desktop's tests see ever changes.
#   tools/own-desktop.sh <folder> <dpi> command...
# VORLINT_DESKTOP=64 makes its prefix a 64-bit one, as tools/with-desktop.sh does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
folder=$1
dpi=$2
shift 2
. "$root/tools/desktop.sh"
trap desktop_stop EXIT INT TERM
mkdir -p "$folder"
desktop_start "$folder" "${VORLINT_DESKTOP:-32}"
# Each Wine process takes its DPI from here when it starts.
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
    </dev/null >/dev/null 2>&1
"$@"
