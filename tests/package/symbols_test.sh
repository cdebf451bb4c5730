#!/usr/bin/env bash
# The PDBs of one tree's shipped binaries, as a vendor's debugger uses them:
# each matches its binary (tools/check-symbols.sh), a PDB of another build
# is refused, and an address inside WindowProc, symbolized from the DLL and
# its PDB alone, gives the procedure's name and a source line inside it; in
# the 32-bit library it keeps a frame pointer and has frame data.
#   symbols_test.sh <source folder> <build folder of the tree> <work folder> <binary with a PDB>...
set -euo pipefail
source_dir="$1" build="$2" work="$3"
shift 3
binaries=("$@")
fail() { echo "symbols_test: $*" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work"

dll=$(printf '%s\n' "${binaries[@]}" | grep '^vorlinthook.*\.dll$')
other=$(printf '%s\n' "${binaries[@]}" | grep -v '\.dll$' | head -1)
[ -n "$dll" ] && [ -n "$other" ] || fail "the library and a program with PDBs: ${binaries[*]}"
for binary in "${binaries[@]}"; do
    "$source_dir/tools/check-symbols.sh" "$build/$binary" "$build/${binary%.*}.pdb" \
        "$source_dir" "$build"
done
# A PDB of another build under the DLL's PDB's name.
cp "$build/${other%.exe}.pdb" "$work/${dll%.dll}.pdb"
if "$source_dir/tools/check-symbols.sh" "$build/$dll" "$work/${dll%.dll}.pdb" 2>/dev/null; then
    fail "a PDB of another build passed for $dll"
fi

# The DLL and its PDB, alone in a folder, as a dump's symbol path finds them.
cp "$build/$dll" "$build/${dll%.dll}.pdb" "$work/"
procedure=$(llvm-pdbutil dump --symbols "$work/${dll%.dll}.pdb" |
    grep -A1 'S_GPROC32 .* `WindowProc`$' | sed -n 's/.*addr = \([0-9]*\):\([0-9]*\), code size = \([0-9]*\).*/\1 \2 \3/p')
read -r section offset size <<<"$procedure"
[ -n "${size:-}" ] || fail "no procedure WindowProc in ${dll%.dll}.pdb"
base=$(llvm-readobj --file-headers "$work/$dll" | sed -n 's/^ *ImageBase: //p')
section_rva=$(llvm-readobj --sections "$work/$dll" | sed -n 's/^ *VirtualAddress: //p' | sed -n "${section}p")
rva=$((section_rva + offset))
address=$(printf '0x%x' $((base + rva + size / 2)))
answer=$(cd "$work" && llvm-symbolizer --no-inlines --obj="$dll" "$address")
name=$(head -1 <<<"$answer" | llvm-cxxfilt)
place=$(sed -n 2p <<<"$answer")
file=${place%%:*}
line=${place#*:}
line=${line%%:*}
# WindowProc's lines in its source.
source="$source_dir/src/subclass/window_proc.cpp"
first=$(grep -n '^LRESULT CALLBACK WindowProc(' "$source" | cut -d: -f1)
last=$(awk -v from="$first" 'NR > from && /^}/ { print NR; exit }' "$source")
[[ "$name" == "WindowProc("* ]] || fail "$address symbolizes to \"$name\", not WindowProc"
[[ "${file//\\//}" == src/subclass/window_proc.cpp ]] || fail "$address is in \"$file\", not src/subclass/window_proc.cpp"
[ "$line" -ge "$first" ] && [ "$line" -le "$last" ] ||
    fail "$address is at line $line, outside WindowProc (lines $first to $last)"
echo "symbols_test: $dll $address: $name at $file:$line"

if [ "$dll" = vorlinthook.dll ]; then
    # A 32-bit dump walks the procedure by its frame pointer or its frame data.
    prologue=$(llvm-objdump -d --start-address=$((base + rva)) --stop-address=$((base + rva + 3)) "$work/$dll")
    grep -q 'pushl.*%ebp' <<<"$prologue" && grep -q 'movl.*%esp, %ebp' <<<"$prologue" ||
        fail "WindowProc keeps no frame pointer:
$prologue"
    frames=$(llvm-pdbutil dump --fpo "$work/${dll%.dll}.pdb")
    grep -q "^$(printf '%08X' "$rva") " <<<"$frames" ||
        fail "no frame data for WindowProc at RVA $(printf '%08X' "$rva")"
    echo "symbols_test: WindowProc keeps its frame pointer and has frame data"
fi
