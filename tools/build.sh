#!/usr/bin/env bash
# Installs what is missing, configures the cross build and builds everything.
#   tools/build.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${1:-${VORLINT_BUILD:-$root/build}}"
"$root/tools/ensure-deps.sh"
echo "build: configuring and building in $build"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
cmake --build "$build" -j"$(nproc)"
