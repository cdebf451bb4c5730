#!/usr/bin/env bash
# Builds the API reference of include/vorlinthook.h and include/vorlinthosting.h
# as HTML into <output folder> (its index.html the start page), with Doxygen:
# any warning, an undocumented function, constant or type among them, fails.
#   tools/reference.sh <build folder> <output folder>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fail() { echo "reference: $*" >&2; exit 1; }
[ $# -eq 2 ] || fail "usage: reference.sh <build folder> <output folder>"
command -v doxygen >/dev/null || fail "no doxygen: install it (tools/ensure-deps.sh)"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt")
[ -n "$version" ] || fail "$1 is not a configured build"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Doxygen writes its warnings to standard error and, with FAIL_ON_WARNINGS,
# fails at the end: every warning is shown, not only the first.
(cd "$root" && VORLINT_VERSION="$version" VORLINT_SOURCE="$root" VORLINT_REFERENCE_WORK="$work/out" \
    doxygen "$root/tools/reference/Doxyfile" > "$work/log" 2>&1) ||
    { sed "s|$root/||g" "$work/log" >&2; fail "the headers' documentation has warnings (above)"; }
[ -f "$work/out/html/index.html" ] || fail "doxygen wrote no index.html"
rm -rf "$2"
mkdir -p "$(dirname "$2")"
mv "$work/out/html" "$2"
