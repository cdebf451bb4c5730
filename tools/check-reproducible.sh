#!/usr/bin/env bash
# Shows that a build is reproducible: builds the checked-out commit a second
# time, from a clone in another folder, makes the archives of both builds
# and compares them byte for byte (and, where they differ, names the files).
#   tools/check-reproducible.sh [build folder]   (the first build, made already)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${1:-${VORLINT_BUILD:-$root/build}}"
fail() { echo "check-reproducible: $*" >&2; exit 1; }
[ -f "$build/CMakeCache.txt" ] || fail "$build is not a build: build it first (tools/build.sh)"
[ -z "$(git -C "$root" status --porcelain --untracked-files=no)" ] ||
    fail "the working tree has changes; the second build is of the commit: commit first"
commit=$(git -C "$root" rev-parse HEAD)
export SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct "$commit")
work="$build/reproduce"
rm -rf "$work"
mkdir -p "$work"
git clone -q --no-checkout "$root" "$work/second-checkout"
git -C "$work/second-checkout" checkout -q "$commit"
start=$(date +%s)
echo "check-reproducible: building $commit again in $work/second-checkout"
VORLINT_TESTS=OFF "$work/second-checkout/tools/build.sh" "$work/second-checkout/build" \
    > "$work/second-build.log" 2>&1 || { tail -30 "$work/second-build.log"; fail "the second build failed"; }
"$root/tools/pack.sh" "$build" "$work/first" >/dev/null
"$work/second-checkout/tools/pack.sh" "$work/second-checkout/build" "$work/second" >/dev/null
differ=()
[ "$(cd "$work/first" && ls)" = "$(cd "$work/second" && ls)" ] ||
    fail "two builds of $commit give other files: $(cd "$work/first" && ls | tr '\n' ' ')against $(cd "$work/second" && ls | tr '\n' ' ')"
for file in $(cd "$work/first" && ls); do
    cmp -s "$work/first/$file" "$work/second/$file" || differ+=("$file")
done
if [ ${#differ[@]} -gt 0 ]; then
    for archive in "${differ[@]}"; do
        [[ "$archive" == *.zip ]] || continue
        mkdir -p "$work/unpacked/first" "$work/unpacked/second"
        (cd "$work/unpacked/first" && unzip -qo "$work/first/$archive")
        (cd "$work/unpacked/second" && unzip -qo "$work/second/$archive")
    done
    [ -d "$work/unpacked" ] && diff -rq "$work/unpacked/first" "$work/unpacked/second" >&2 || true
    fail "two builds of $commit differ: ${differ[*]}"
fi
echo "check-reproducible: two builds of $commit in two folders give the same bytes ($(cd "$work/first" && ls | tr '\n' ' ')) in $(( $(date +%s) - start )) s"
cat "$work/first/SHA256SUMS"
