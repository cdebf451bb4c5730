#!/usr/bin/env bash
# Builds and runs the benchmarks under the headless Wine desktop: the
# library's costs in the 32-bit prefix, then the cost of each bridge in the
# 64-bit prefix with Wine's 64-bit and 32-bit notepads as targets: the 32-bit
# bench's --bridge goes through the 64-bit bridge, the 64-bit bench's through
# the 32-bit one.
#   tools/bench.sh [trials]
# Not part of the test suite: speed goals are measured here, never in timed
# tests. The bench is built by the normal build, so it cannot rot.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export VORLINT_BUILD="${VORLINT_BUILD:-$root/build}"
"$root/tools/build.sh" "$VORLINT_BUILD"
cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')
memory=$(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo)
echo "machine: $cpu, $(nproc) cores, $memory; $(wine --version 2>/dev/null); load $(cut -d' ' -f1-3 /proc/loadavg)"
bench="$VORLINT_BUILD/bench/bench.exe"
bench64="$VORLINT_BUILD/x64/bench/bench.exe"
"$root/tools/with-desktop.sh" sh -c '
    wine "$0" "$@" </dev/null
    status=$?
    # The overlay rows: a copy of the bench that Wine runs as Windows 10, where
    # it answers that the system composes frames.
    wine reg add "HKCU\\Software\\Wine\\AppDefaults\\bench_composed.exe" /v Version /d win10 /f \
        </dev/null >/dev/null 2>&1
    wine "${0%bench.exe}bench_composed.exe" --overlay "$@" </dev/null || status=1
    exit $status' "$bench" "$@"
VORLINT_DESKTOP=64 "$root/tools/with-desktop.sh" sh -c '
    bench=$1 bench64=$2; shift 2
    /usr/lib/wine/wine64 notepad.exe </dev/null >/dev/null 2>&1 &
    wine notepad.exe </dev/null >/dev/null 2>&1 &
    sleep 4
    wine "$bench" --bridge "$@" </dev/null; a=$?
    wine "$bench64" --bridge "$@" </dev/null; b=$?
    [ $a -eq 0 ] && [ $b -eq 0 ]' bench "$bench" "$bench64" "$@"
