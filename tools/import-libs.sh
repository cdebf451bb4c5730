#!/usr/bin/env bash
# Makes the import libraries of a DLL of either width from its
# module-definition file:
#   tools/import-libs.sh <file.def> <output folder> [32|64]
# lib<name>.dll.a for MinGW (binutils dlltool) and <name>.lib for the
# Microsoft linker, in the short import format that its own librarian writes
# (llvm-dlltool and llvm-lib). Both let a host link every export under the C
# name that the public header declares, and import it under its exported name.
set -euo pipefail
def="$1"
out="$2"
width="${3:-32}"
case "$width" in
    32) dlltool=i686-w64-mingw32-dlltool; llvm_machine=i386; lib_machine=x86 ;;
    64) dlltool=x86_64-w64-mingw32-dlltool; llvm_machine=i386:x86-64; lib_machine=x64 ;;
    *) echo "import-libs: width $width is neither 32 nor 64" >&2; exit 1 ;;
esac
dll=$(sed -n 's/^LIBRARY *"\{0,1\}\([^" ]*\)"\{0,1\}.*/\1/p' "$def")
[ -n "$dll" ] || { echo "import-libs: $def names no LIBRARY" >&2; exit 1; }
name="${dll%.dll}"
mkdir -p "$out"
out=$(cd "$out" && pwd)
work="$out/import-libs.tmp"
mkdir -p "$work"
fail() { echo "import-libs: $*" >&2; exit 1; }

# Export lines: "exported [= internal] @ordinal". The internal name is the C
# symbol without its leading underscore; the exported name is what the
# import table must carry.
exports=$(sed -n '/^EXPORTS/,$p' "$def" | sed '1d; s/;.*//' | awk 'NF')

mingw_def="$work/$name.mingw.def"
msvc_def="$work/$name.msvc.def"
printf 'LIBRARY "%s"\nEXPORTS\n' "$dll" | tee "$mingw_def" > "$msvc_def"
decorated=()
while read -r exported rest; do
    internal="$exported"
    if [[ "$rest" =~ ^=\ *([^ ]+)\ *(.*)$ ]]; then
        internal="${BASH_REMATCH[1]}"
        rest="${BASH_REMATCH[2]}"
    fi
    [[ "$rest" =~ ^@([0-9]+)$ ]] || fail "cannot read the export line of $exported"
    ordinal="${BASH_REMATCH[1]}"
    # dlltool: symbol _<internal>, imported as <exported>.
    echo "    $internal @$ordinal == $exported" >> "$mingw_def"
    if [ "$exported" = "$internal" ] || [ "$exported" = "${internal%@*}" ]; then
        # Plain names, and stdcall names exported without their decoration:
        # llvm-dlltool -k imports _<internal> under <internal> less "@n".
        echo "    $internal @$ordinal" >> "$msvc_def"
    elif [ "$exported" = "_$internal" ]; then
        # Exported under the decorated symbol itself.
        decorated+=("$exported:$ordinal")
    else
        fail "$exported = $internal: no import library form for this export"
    fi
done <<<"$exports"

# Member and symbol names come from the prefix (by default the process id)
# and the library's path: fixed and relative, so that every build writes
# the same bytes.
(cd "$out" && $dlltool --temp-prefix "$name" -d "$mingw_def" -D "$dll" -l "lib$name.dll.a")

# A short import object (the import object header of the PE/COFF format, then
# the symbol and the DLL name): i386, code, name type 1, IMPORT_NAME: the
# import table carries the symbol itself.
le16() { printf '\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)); }
short_import() {  # symbol ordinal file
    local size=$(( ${#1} + 1 + ${#dll} + 1 ))
    local header
    header="$(le16 0)$(le16 0xFFFF)$(le16 0)$(le16 0x14C)$(le16 0)$(le16 0)"
    header+="$(le16 $((size & 65535)))$(le16 $((size >> 16)))$(le16 "$2")$(le16 $((1 << 2)))"
    { printf "$header"; printf '%s\0%s\0' "$1" "$dll"; } > "$3"
}
# -k: 32-bit stdcall symbols are imported without their "@n" (x86-64 has none).
llvm-dlltool -m "$llvm_machine" $([ "$width" = 32 ] && echo -k) -d "$msvc_def" -D "$dll" -l "$work/$name.part.lib"
members=()
for entry in "${decorated[@]}"; do
    member="${entry%%:*}.imp"
    short_import "${entry%%:*}" "${entry##*:}" "$work/$member"
    members+=("$member")
done
rm -f "$out/$name.lib"
# Member names are the paths given: relative ones.
(cd "$work" && llvm-lib /nologo "/machine:$lib_machine" "/out:$out/$name.lib" "$name.part.lib" "${members[@]}")
rm -rf "$work"
