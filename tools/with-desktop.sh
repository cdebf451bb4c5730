#!/usr/bin/env bash
# Runs one command inside the headless Wine desktop of a build folder:
#   tools/with-desktop.sh wine build/host/vorlinthost.exe --help
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/desktop.sh"
trap desktop_stop EXIT INT TERM
desktop_start "${VORLINT_BUILD:-$root/build}"
"$@"
