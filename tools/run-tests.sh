#!/usr/bin/env bash
# The whole test suite: installs what is missing, builds, starts a headless
# Wine desktop, runs every test under CTest, and ends what it started.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${VORLINT_BUILD:-$root/build}"

"$root/tools/build.sh" "$build"

. "$root/tools/desktop.sh"
trap desktop_stop EXIT INT TERM
desktop_start "$build"
echo "run-tests: running the tests"
ctest --test-dir "$build" --output-on-failure --timeout 300 "$@"
