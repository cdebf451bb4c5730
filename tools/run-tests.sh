#!/usr/bin/env bash
# The whole test suite: installs what is missing, builds both widths, and runs
# every test under CTest in headless Wine desktops: the 32-bit library's tests
# in a 32-bit prefix, then the 64-bit library's tests and those that drive
# both widths at once in a 64-bit prefix (a display of its own). Arguments go
# to both ctest runs (e.g. -R Pattern).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export VORLINT_BUILD="${VORLINT_BUILD:-$root/build}"
"$root/tools/build.sh" "$VORLINT_BUILD"
# Side by side: tests that need the desktop to themselves take a lock (see
# tests/CMakeLists.txt). More jobs than that leaves free would only queue.
jobs=$(nproc)
[ "$jobs" -gt 6 ] && jobs=6
ctest_args=(--output-on-failure --timeout 300 --parallel "$jobs" "$@")
status=0
echo "run-tests: the 32-bit library, in a 32-bit prefix, $jobs at a time"
"$root/tools/with-desktop.sh" ctest --test-dir "$VORLINT_BUILD" -LE prefix64 "${ctest_args[@]}" ||
    status=1
echo "run-tests: the 64-bit library and both widths side by side, in a 64-bit prefix"
VORLINT_DESKTOP=64 "$root/tools/with-desktop.sh" sh -c '
    ctest --test-dir "$VORLINT_BUILD/x64" "$@"; a=$?
    ctest --test-dir "$VORLINT_BUILD" -L prefix64 "$@"; b=$?
    [ $a -eq 0 ] && [ $b -eq 0 ]' run-tests "${ctest_args[@]}" || status=1
[ $status -eq 0 ] && echo "run-tests: all passed" || echo "run-tests: FAILED" >&2
exit $status
