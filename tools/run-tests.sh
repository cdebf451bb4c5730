#!/usr/bin/env bash
# The whole test suite: installs what is missing, builds, starts a headless
# Wine desktop, runs every test under CTest, and ends what it started.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export VORLINT_BUILD="${VORLINT_BUILD:-$root/build}"
"$root/tools/build.sh" "$VORLINT_BUILD"
echo "run-tests: running the tests"
exec "$root/tools/with-desktop.sh" ctest --test-dir "$VORLINT_BUILD" --output-on-failure \
    --timeout 300 "$@"
