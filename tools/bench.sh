#!/usr/bin/env bash
# Builds and runs the benchmarks under the headless Wine desktop.
#   tools/bench.sh [trials]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export VORLINT_BUILD="${VORLINT_BUILD:-$root/build}"
"$root/tools/build.sh" "$VORLINT_BUILD"
exec "$root/tools/with-desktop.sh" wine "$VORLINT_BUILD/bench/bench.exe" "$@" </dev/null
