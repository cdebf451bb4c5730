#!/usr/bin/env bash
# Runs one command inside the headless Wine desktop of a build folder:
#   tools/with-desktop.sh wine build/vorlinthost.exe --window 0x10058
# VORLINT_DESKTOP=64 runs it in the 64-bit prefix, where 64-bit and 32-bit
# programs run side by side.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/desktop.sh"
trap desktop_stop EXIT INT TERM
desktop_start "${VORLINT_BUILD:-$root/build}" "${VORLINT_DESKTOP:-32}"
"$@"
