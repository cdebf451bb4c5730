#!/usr/bin/env bash
# What the archives that tools/pack.sh wrote must be, beyond their files:
# every entry dated at the commit (SOURCE_DATE_EPOCH or the commit time),
# none at the time of the build; SHA256SUMS over every archive and the bill
# of materials beside them; and, where
# the build writes PDBs, a symbols archive that holds every shipped binary's
# PDB where a debugger's symbol path looks for it (name.pdb/<GUID><age>/).
#   archive_checks.sh <source folder> <folder of the archives> <unpacked package> <build folder>
set -euo pipefail
source_dir="$1" out=$(cd "$2" && pwd) package=$(cd "$3" && pwd) build="$4"
fail() { echo "archive_checks: $*" >&2; exit 1; }
epoch="${SOURCE_DATE_EPOCH:-$(git -C "$source_dir" log -1 --format=%ct)}"
name=$(basename "$package")
has_pdb() {  # binary's path in the package
    "$source_dir/tools/check-symbols.sh" --built-with-pdb "$build" "$1" | grep -qxF "$(basename "$1")"
}
binaries=$(cd "$package" && find bin -name '*.dll' -o -name '*.exe' | LC_ALL=C sort)
pdbs=OFF
for binary in $binaries; do has_pdb "$binary" && pdbs=ON; done
archives=("$name.zip")
[ "$pdbs" = ON ] && archives+=("$name-symbols.zip")
[ "$(cd "$out" && ls -- *.zip | LC_ALL=C sort)" = "$(printf '%s\n' "${archives[@]}" | LC_ALL=C sort)" ] ||
    fail "archives made: $(cd "$out" && ls -- *.zip | tr '\n' ' '), expected ${archives[*]}"
(cd "$out" && sha256sum -c --quiet SHA256SUMS) || fail "SHA256SUMS does not match the archives"
listed=$(awk '{ print $2 }' "$out/SHA256SUMS" | LC_ALL=C sort)
[ "$listed" = "$(printf '%s\n' "${archives[@]}" "$name.cdx.json" | LC_ALL=C sort)" ] ||
    fail "SHA256SUMS lists $(echo $listed), not every archive and $name.cdx.json"

# Zip entries keep local time in two-second steps: the commit's date, in UTC.
dates=()
for s in 0 1; do dates+=("$(TZ=UTC date -d "@$((epoch - epoch % 2 + 2 * s))" +%Y%m%d.%H%M%S)"); done
for archive in "${archives[@]}"; do
    listing=$(TZ=UTC zipinfo -T "$out/$archive" | awk 'NF >= 8 && $1 ~ /^-/ { print $7 }' | sort -u)
    [ -n "$listing" ] || fail "no entries in $archive"
    for date in $listing; do
        [ "$date" = "${dates[0]}" ] || [ "$date" = "${dates[1]}" ] ||
            fail "$archive has an entry dated $date, not the commit's ${dates[0]}"
    done
done

[ "$pdbs" = ON ] || exit 0
store="$out/symbols-unpacked"
rm -rf "$store"
mkdir -p "$store"
(cd "$store" && unzip -q "$out/$name-symbols.zip")
count=0
for binary in $binaries; do
    has_pdb "$binary" || continue
    pdb=$(basename "${binary%.*}").pdb
    found=$(ls -d "$store/$name-symbols/$pdb"/*/ 2>/dev/null | wc -l)
    key=""
    for folder in "$store/$name-symbols/$pdb"/*/; do
        if candidate=$("$source_dir/tools/check-symbols.sh" --key "$package/$binary" "$folder$pdb" 2>/dev/null) &&
           [ "$(basename "$folder")" = "$candidate" ]; then
            key="$candidate"
        fi
    done
    [ -n "$key" ] || fail "no PDB of $binary in the symbols archive at $pdb/<GUID><age>/$pdb ($found there)"
    count=$((count + 1))
done
[ "$count" = "$(wc -w <<<"$binaries")" ] ||
    fail "PDBs for $count of the $(wc -w <<<"$binaries") binaries: the shipped build has one for each"
total=$(find "$store" -name '*.pdb' -type f | wc -l)
[ "$total" = "$count" ] || fail "the symbols archive holds $total PDBs for $count binaries"
echo "archive_checks: ${archives[*]} dated at the commit, in SHA256SUMS; $count PDBs in the symbol store layout"
