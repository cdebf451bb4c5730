#!/usr/bin/env bash
# The whole test suite: installs what is missing, builds, starts a headless
# Wine desktop, runs every test under CTest, and ends what it started.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export VORLINT_BUILD="${VORLINT_BUILD:-$root/build}"
"$root/tools/build.sh" "$VORLINT_BUILD"
# Side by side: tests that need the desktop to themselves take a lock (see
# tests/CMakeLists.txt). More jobs than that leaves free would only queue.
jobs=$(nproc)
[ "$jobs" -gt 6 ] && jobs=6
echo "run-tests: running the tests, $jobs at a time"
exec "$root/tools/with-desktop.sh" ctest --test-dir "$VORLINT_BUILD" --output-on-failure \
    --timeout 300 --parallel "$jobs" "$@"
