#!/usr/bin/env bash
# The main job: builds the library and shows what it is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${VORLINT_BUILD:-$root/build}"

"$root/tools/ensure-deps.sh"
echo "demo: building in $build"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
cmake --build "$build" -j"$(nproc)" --target vorlinthook
dll="$build/vorlinthook.dll"
echo
echo "== $dll: exports"
i686-w64-mingw32-objdump -p "$dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p'
echo "== imports"
i686-w64-mingw32-objdump -p "$dll" | sed -n 's/^\s*DLL Name: /  /p'
echo "== sections"
i686-w64-mingw32-objdump -h "$dll" | sed -n '/Idx/,$p'
