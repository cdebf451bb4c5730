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
# A folder configured before with another toolchain would keep that
# toolchain's compiler whatever file is named now: it is configured afresh.
configure() {  # folder toolchain-file [cmake arguments...]
    local tree="$1" toolchain="$2"
    shift 2
    if [ "$(cat "$tree/vorlint-toolchain" 2>/dev/null)" != "$toolchain" ]; then
        rm -rf "$tree/CMakeCache.txt" "$tree/CMakeFiles"
    fi
    cmake -S "$root" -B "$tree" -DCMAKE_TOOLCHAIN_FILE="$toolchain" "$@" >/dev/null
    echo "$toolchain" > "$tree/vorlint-toolchain"
}
clang32=""
if [ "${VORLINT_COMPILER:-clang}" = clang ]; then
    clang32="$build/clang32"
    echo "build: configuring and building the 32-bit library, bridge and host with clang in $clang32"
    configure "$clang32" "$root/cmake/clang-i686.cmake" \
        -DVORLINT_TESTS=OFF -DVORLINT_WERROR="${VORLINT_WERROR:-OFF}"
    cmake --build "$clang32" -j"$jobs" --target vorlinthook vorlintbridge vorlinthost
fi
echo "build: configuring and building in $build"
configure "$build" "$root/cmake/$toolchain32.cmake" "${options[@]}" \
    -DVORLINT_CLANG32_BUILD="$clang32"
cmake --build "$build" -j"$jobs"
echo "build: configuring and building the 64-bit library and bridge in $build/x64"
configure "$build/x64" "$root/cmake/$toolchain64.cmake" "${options[@]}"
cmake --build "$build/x64" -j"$jobs"
