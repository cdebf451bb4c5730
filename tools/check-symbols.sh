#!/usr/bin/env bash
# Checks a shipped DLL or program against its PDB, as a debugger matches a
# crash dump's module to its symbols: the binary's debug directory names the
# PDB by file name only, with the GUID and age that the PDB carries; the PDB
# has procedures and line tables; the binary carries no DWARF; and neither
# keeps any of the folders named (the source and build folders).
#   tools/check-symbols.sh [--key] <binary> <pdb> [folder...]
# --key prints the symbol store's folder name of the PDB (<GUID><age>).
#   tools/check-symbols.sh --built-with-pdb <build folder> <path in the package>
# lists the binaries that the tree which built that file (bin/x64/: the
# 64-bit tree) writes PDBs for, one a line; nothing for a build of GCC alone.
set -euo pipefail
if [ "${1:-}" = --built-with-pdb ]; then
    tree="$2"
    [[ "$3" == bin/x64/* ]] && tree="$2/x64"
    sed -n 's/^VORLINT_PDB_BINARIES:INTERNAL=//p' "$tree/CMakeCache.txt" 2>/dev/null | tr ';' '\n'
    exit 0
fi
key=no
[ "${1:-}" = --key ] && { key=yes; shift; }
binary="$1" pdb="$2"
shift 2
fail() { echo "check-symbols: $binary: $*" >&2; exit 1; }
[ -f "$binary" ] || fail "no such file"
[ -f "$pdb" ] || fail "no PDB $pdb"

directory=$(llvm-readobj --coff-debug-directory "$binary")
[ "$(grep -c 'Type: CodeView' <<<"$directory")" = 1 ] || fail "not one CodeView entry in its debug directory"
named=$(sed -n 's/^ *PDBFileName: //p' <<<"$directory")
[ "$named" = "$(basename "$pdb")" ] || fail "its debug directory names the PDB \"$named\", not $(basename "$pdb") by file name"
# "PDBGUID: (60 76 79 22 42 27 ...)": the GUID's bytes, its first three
# fields little-endian.
read -r -a b <<<"$(sed -n 's/^ *PDBGUID: (\(.*\))/\1/p' <<<"$directory")"
[ ${#b[@]} = 16 ] || fail "no PDB GUID in its debug directory"
guid="${b[3]}${b[2]}${b[1]}${b[0]}-${b[5]}${b[4]}-${b[7]}${b[6]}-${b[8]}${b[9]}-${b[10]}${b[11]}${b[12]}${b[13]}${b[14]}${b[15]}"
age=$(sed -n 's/^ *PDBAge: //p' <<<"$directory")

summary=$(llvm-pdbutil dump --summary "$pdb") || fail "llvm-pdbutil cannot read $pdb"
pdb_guid=$(sed -n 's/^ *GUID: {\(.*\)}/\1/p' <<<"$summary")
pdb_age=$(sed -n 's/^ *Age: //p' <<<"$summary")
[ "${pdb_guid^^}" = "${guid^^}" ] && [ "$pdb_age" = "$age" ] ||
    fail "$(basename "$pdb") is of another build: GUID {$pdb_guid} age $pdb_age, the binary wants {$guid} age $age"
grep -q 'Has Debug Info: true' <<<"$summary" || fail "$(basename "$pdb") has no debug information"
[ "$(llvm-pdbutil dump --symbols "$pdb" | grep -c 'S_GPROC32\|S_LPROC32')" -gt 0 ] ||
    fail "$(basename "$pdb") has no procedures"
[ "$(llvm-pdbutil dump --l "$pdb" | grep -c 'line/addr entries')" -gt 0 ] ||
    fail "$(basename "$pdb") has no line tables"

sections=$(llvm-readobj --sections "$binary")
if grep -q 'Name: \.debug_' <<<"$sections"; then
    fail "carries DWARF sections (its debug information is its PDB)"
fi
for folder in "$@"; do
    for file in "$binary" "$pdb"; do
        if grep -a -q -F "$folder" "$file"; then
            fail "$(basename "$file") keeps the build machine's path $folder"
        fi
    done
done

if [ $key = yes ]; then
    # A symbol store writes the age in hexadecimal after the GUID.
    printf '%s%X\n' "${guid//-/}" "$age" | tr 'a-f' 'A-F'
else
    echo "check-symbols: $(basename "$binary"): $(basename "$pdb") {$guid} age $age matches, no DWARF, no build path"
fi
