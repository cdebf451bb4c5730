#!/usr/bin/env bash
# Installs what is missing, configures the cross builds and builds everything:
# the 32-bit tree in the build folder and the 64-bit tree (vorlinthook64.dll
# and its bridge) in its x64 folder.
#   tools/build.sh [build folder]
# What ships is built with clang and lld, which write PDBs: the 64-bit tree
# (cmake/clang-x86_64.cmake), and the 32-bit library, bridge and host program
# in the clang32 folder (cmake/clang-i686.cmake), which the 32-bit tree,
# built with GCC, takes as its own. clang 14's 32-bit code passes empty
# classes (iterator tags) otherwise than the GCC-built C++ runtime: the
# 32-bit programs that need that runtime (the tests) are GCC's.
# VORLINT_COMPILER=gcc builds both trees with GCC alone (the second
# compiler's check), in a folder of its own.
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
clang32=""
if [ "${VORLINT_COMPILER:-clang}" = clang ]; then
    clang32="$build/clang32"
    echo "build: configuring and building the 32-bit library, bridge and host with clang in $clang32"
    cmake -S "$root" -B "$clang32" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/clang-i686.cmake" \
        -DVORLINT_TESTS=OFF -DVORLINT_WERROR="${VORLINT_WERROR:-OFF}" >/dev/null
    cmake --build "$clang32" -j"$jobs" --target vorlinthook vorlintbridge vorlinthost
fi
echo "build: configuring and building in $build"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$toolchain32.cmake" \
    "${options[@]}" -DVORLINT_CLANG32_BUILD="$clang32" >/dev/null
cmake --build "$build" -j"$jobs"
echo "build: configuring and building the 64-bit library and bridge in $build/x64"
cmake -S "$root" -B "$build/x64" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$toolchain64.cmake" \
    "${options[@]}" >/dev/null
cmake --build "$build/x64" -j"$jobs"
