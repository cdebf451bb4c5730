#!/usr/bin/env bash
# Builds and runs the benchmarks under the headless Wine desktop.
#   tools/bench.sh [trials]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${VORLINT_BUILD:-$root/build}"
"$root/tools/build.sh" "$build"
. "$root/tools/desktop.sh"
trap desktop_stop EXIT INT TERM
desktop_start "$build"
wine "$build/bench/bench.exe" "$@" </dev/null
