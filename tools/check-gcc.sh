#!/usr/bin/env bash
# The second compiler's check: builds both trees with GCC, warnings as
# errors, in a folder of its own, and runs the quick tests (label "quick")
# of both widths in the Wine prefixes of the main build.
#   tools/check-gcc.sh [folder]   (default: <build folder>/gcc)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
main="${VORLINT_BUILD:-$root/build}"
folder="${1:-$main/gcc}"
start=$(date +%s)
VORLINT_COMPILER=gcc VORLINT_WERROR=ON "$root/tools/build.sh" "$folder"
args=(--output-on-failure --timeout 300 --parallel 6 -L quick)
status=0
echo "check-gcc: quick tests of the 32-bit GCC build"
VORLINT_BUILD="$main" "$root/tools/with-desktop.sh" ctest --test-dir "$folder" -LE prefix64 "${args[@]}" ||
    status=1
echo "check-gcc: quick tests of the 64-bit GCC build"
VORLINT_BUILD="$main" VORLINT_DESKTOP=64 "$root/tools/with-desktop.sh" ctest --test-dir "$folder/x64" "${args[@]}" ||
    status=1
[ $status -eq 0 ] && echo "check-gcc: passed in $(( $(date +%s) - start )) s" || echo "check-gcc: FAILED" >&2
exit $status
