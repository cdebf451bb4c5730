#!/usr/bin/env bash
# Runs one command inside the headless Wine desktop of a build folder:
#   tools/with-desktop.sh wine build/vorlinthost.exe --window 0x10058
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/desktop.sh"
trap desktop_stop EXIT INT TERM
desktop_start "${VORLINT_BUILD:-$root/build}"
"$@"
