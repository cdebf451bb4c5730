#!/usr/bin/env bash
# Installs what is missing, configures the cross builds and builds everything:
# the 32-bit tree in the build folder and the 64-bit tree (vorlinthook64.dll
# and its bridge) in its x64 folder.
#   tools/build.sh [build folder]
# What ships: the 32-bit tree built with GCC (cmake/mingw-i686.cmake), the
# 64-bit tree with clang and lld, which write its PDBs
# (cmake/clang-x86_64.cmake). clang 14's 32-bit code passes empty classes
# (iterator tags) otherwise than the GCC-built C++ runtime, and programs that
# mix the two crash. VORLINT_COMPILER=gcc builds both trees with GCC (the
# second compiler's check), in a folder of its own.
# VORLINT_TESTS=OFF builds what ships without the tests; VORLINT_WERROR=ON
# treats warnings as errors.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${1:-${VORLINT_BUILD:-$root/build}}"
"$root/tools/ensure-deps.sh"
jobs=$(( $(nproc) > 8 ? 8 : $(nproc) ))
case "${VORLINT_COMPILER:-clang}" in
    clang) toolchain32=mingw-i686 toolchain64=clang-x86_64 ;;
    gcc) toolchain32=mingw-i686 toolchain64=mingw-x86_64 ;;
    *) echo "build: VORLINT_COMPILER is clang or gcc, not $VORLINT_COMPILER" >&2; exit 1 ;;
esac
options=(-DVORLINT_TESTS="${VORLINT_TESTS:-ON}" -DVORLINT_WERROR="${VORLINT_WERROR:-OFF}")
echo "build: configuring and building in $build"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$toolchain32.cmake" \
    "${options[@]}" >/dev/null
cmake --build "$build" -j"$jobs"
echo "build: configuring and building the 64-bit library and bridge in $build/x64"
cmake -S "$root" -B "$build/x64" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$toolchain64.cmake" \
    "${options[@]}" >/dev/null
cmake --build "$build/x64" -j"$jobs"
