#!/usr/bin/env bash
# Makes the release package: builds everything (the build checks the DLL)
# and writes build/vorlinthook-<version>-win32.zip and SHA256SUMS beside it.
#   tools/package.sh [build folder] [--sign certificate.p12 [--timestamp URL]
#                    [--password-file FILE]]
# The certificate's password comes from VORLINT_SIGN_PASSWORD or the file,
# never from the command line. Without --sign the package is unsigned.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${VORLINT_BUILD:-$root/build}"
options=()
while [ $# -gt 0 ]; do
    case "$1" in
        --sign|--timestamp|--password-file) options+=("$1" "${2:-}"); shift; shift || true ;;
        -*) options+=("$1"); shift ;;
        *) build="$1"; shift ;;
    esac
done
"$root/tools/build.sh" "$build"
echo "package: making the archives"
"$root/tools/pack.sh" "$build" "$build" ${options[@]+"${options[@]}"}
