#!/usr/bin/env bash
# Makes the release package: builds everything (the build checks the DLL)
# and writes build/vorlinthook-<version>-win32.zip with CPack.
#   tools/package.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${1:-${VORLINT_BUILD:-$root/build}}"
"$root/tools/build.sh" "$build"
echo "package: making the zip"
cpack --config "$build/CPackConfig.cmake" -B "$build" >/dev/null
zip=$(ls -t "$build"/vorlinthook-*-win32.zip | head -1)
echo "package: $zip (SHA-256 in $(basename "$zip").sha256)"
