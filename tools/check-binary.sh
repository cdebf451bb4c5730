#!/usr/bin/env bash
# Checks what a built library must be: its export table (the names and
# ordinals of res/exports.txt), that it imports system DLLs only, that no
# section is shared between processes (the settings block is a named mapping
# of the user's session), and that it carries no DWARF. Either width: the
# 32-bit vorlinthook.dll (decorated caption hook name) or the 64-bit
# vorlinthook64.dll (plain names).
set -euo pipefail
dll="$1"
fail() { echo "check-binary: $dll: $*" >&2; exit 1; }

format=$(i686-w64-mingw32-objdump -f "$dll" 2>/dev/null | sed -n 's/.*file format //p' || true)
[ -n "$format" ] || format=$(x86_64-w64-mingw32-objdump -f "$dll" | sed -n 's/.*file format //p')
case "$format" in
    pei-i386)
        objdump=i686-w64-mingw32-objdump
        library=vorlinthook.dll
        width=32 ;;
    pei-x86-64)
        objdump=x86_64-w64-mingw32-objdump
        library=vorlinthook64.dll
        width=64 ;;
    *) fail "not a Windows library of either width (format '$format')" ;;
esac

headers=$($objdump -p "$dll")

grep -q "^Name .*$library" <<<"$headers" || fail "export directory does not name $library"

# The export list (res/exports.txt) names the ten exports and their
# ordinals; the 32-bit library exports "stdcall-decorated" ones as _name@N.
# The list itself must be the ten that the public header declares, 1 to 10.
list="$(dirname "$0")/../res/exports.txt"
header="$(dirname "$0")/../include/vorlinthook.h"
expected=$(awk -v width="$width" '/^[0-9]/ {
    name = $2
    if (width == 32 && $3 == "stdcall-decorated") name = "_" $2 "@" $4
    print $1 " " name }' "$list" | sort -n)
[ "$(awk '/^[0-9]/ {print $1}' "$list" | tr '\n' ' ')" = "1 2 3 4 5 6 7 8 9 10 " ] ||
    fail "res/exports.txt does not list ordinals 1 to 10 in order"
for name in $(awk '/^[0-9]/ {print $2}' "$list"); do
    grep -q "CALLBACK $name(\|__cdecl $name(" "$header" ||
        fail "res/exports.txt names $name, which include/vorlinthook.h does not declare"
done
# "[   8] _TalmorWindowCaptionHookProc@12": index (ordinal - base) and name.
# GNU ld starts the table at ordinal 1, lld 14 at 0 (slot 0 empty).
base=$(sed -n 's/.*Ordinal Base \([0-9]*\).*/\1/p' <<<"$headers")
[ -n "$base" ] || fail "no ordinal base in the export table"
actual=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$headers" |
         sed -n 's/^\s*\[ *\([0-9]*\)\] \(.*\)$/\1 \2/p' |
         while read -r index name; do echo "$((index + base)) $name"; done | sort -n)
[ "$actual" = "$expected" ] || fail "exports differ:
$actual"

imports=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u)
for name in $imports; do
    case "$name" in
        kernel32.dll|user32.dll|gdi32.dll|advapi32.dll|msvcrt.dll) ;;
        *) fail "imports a DLL that is not a system DLL: $name" ;;
    esac
done

sections=$($objdump -h "$dll")
! grep -q ' \.debug_' <<<"$sections" || fail "carries DWARF sections (its debug information is its PDB)"
# A shared section would be one for every process on the machine that maps
# the file, in every session, writable by any of them.
! grep -q ' \.shared ' <<<"$sections" || fail "has a .shared section"
! grep -q SHARED <<<"$sections" || fail "has a section shared between processes:
$(grep -B1 SHARED <<<"$sections")"
# A 32-bit dump walks our frames through their frame pointers (that
# library has no PDB with frame data): the hook procedures, which run in
# other processes, start by setting one up.
frames=""
if [ $width = 32 ]; then
    base=$(sed -n 's/^ImageBase\s*\([0-9a-fA-F]*\)$/\1/p' <<<"$headers")
    for entry in $(sed -n '/Export Address Table --/,/^$/p' <<<"$headers" |
                   sed -n 's/.*+base\[ *\([0-9]*\)\] \([0-9a-f]*\) Export RVA/\1:\2/p'); do
        name=$(awk -v ordinal="${entry%%:*}" '$1 == ordinal {print $2}' <<<"$actual")
        case "$name" in *HookProc*) ;; *) continue ;; esac
        start=$((16#$base + 16#${entry##*:}))
        prologue=$($objdump -d --start-address=$start --stop-address=$((start + 3)) "$dll" | tail -2)
        grep -q 'push *%ebp' <<<"$prologue" && grep -q 'mov *%esp,%ebp' <<<"$prologue" ||
            fail "$name sets up no frame pointer:
$prologue"
    done
    frames=", hook procedures keep frame pointers"
fi
echo "check-binary: $(basename "$dll"): 10 exports, system imports only ($(echo $imports)), no shared section, no DWARF$frames"
