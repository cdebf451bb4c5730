#!/usr/bin/env bash
# Installs what is missing, configures the cross builds and builds everything:
# the 32-bit tree in the build folder and the 64-bit tree (vorlinthook64.dll
# and its bridge) in its x64 folder.
#   tools/build.sh [build folder]
# VORLINT_TESTS=OFF builds what ships without the tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${1:-${VORLINT_BUILD:-$root/build}}"
"$root/tools/ensure-deps.sh"
jobs=$(( $(nproc) > 8 ? 8 : $(nproc) ))
echo "build: configuring and building in $build"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
    -DVORLINT_TESTS="${VORLINT_TESTS:-ON}" >/dev/null
cmake --build "$build" -j"$jobs"
echo "build: configuring and building the 64-bit library and bridge in $build/x64"
cmake -S "$root" -B "$build/x64" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" \
    -DVORLINT_TESTS="${VORLINT_TESTS:-ON}" >/dev/null
cmake --build "$build/x64" -j"$jobs"
