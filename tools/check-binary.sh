#!/usr/bin/env bash
# Checks what a built library must be: its export table, that it imports
# system DLLs only, and its shared settings section. Either width: the
# 32-bit vorlinthook.dll (decorated caption hook name, 32-byte block) or the
# 64-bit vorlinthook64.dll (plain names, its own 48-byte block).
set -euo pipefail
dll="$1"
fail() { echo "check-binary: $dll: $*" >&2; exit 1; }

format=$(i686-w64-mingw32-objdump -f "$dll" 2>/dev/null | sed -n 's/.*file format //p' || true)
[ -n "$format" ] || format=$(x86_64-w64-mingw32-objdump -f "$dll" | sed -n 's/.*file format //p')
case "$format" in
    pei-i386)
        objdump=i686-w64-mingw32-objdump
        library=vorlinthook.dll
        captionHook=_TalmorWindowCaptionHookProc@12
        blockBytes=32 ;;
    pei-x86-64)
        objdump=x86_64-w64-mingw32-objdump
        library=vorlinthook64.dll
        captionHook=TalmorWindowCaptionHookProc
        blockBytes=48 ;;
    *) fail "not a Windows library of either width (format '$format')" ;;
esac

headers=$($objdump -p "$dll")

grep -q "^Name .*$library" <<<"$headers" || fail "export directory does not name $library"

expected="1 TalmorGetButtonStateInfo
2 TalmorSetGlobalScreenShareState
3 TalmorSetHookHandle
4 TalmorSetHookHandleAndThread
5 TalmorSetHookWindow
6 TalmorSetMainWindow
7 TalmorUnHook
8 TalmorUnHookWindow
9 $captionHook
10 TalmorWindowHookProc"
# "[   8] _TalmorWindowCaptionHookProc@12": index (ordinal - 1) and name
actual=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$headers" |
         sed -n 's/^\s*\[ *\([0-9]*\)\] \(.*\)$/\1 \2/p' |
         while read -r index name; do echo "$((index + 1)) $name"; done | sort -n)
[ "$actual" = "$expected" ] || fail "exports differ:
$actual"

imports=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u)
for name in $imports; do
    case "$name" in
        kernel32.dll|user32.dll|gdi32.dll|msvcrt.dll) ;;
        *) fail "imports a DLL that is not a system DLL: $name" ;;
    esac
done

section=$($objdump -h "$dll" | grep -A1 ' \.shared ') || fail "no .shared section"
size=$(awk 'NR==1 {print $3}' <<<"$section")
[ $((16#$size)) -ge $blockBytes ] ||
    fail ".shared holds $((16#$size)) bytes, not the $blockBytes-byte block"
grep -q SHARED <<<"$section" || fail ".shared is not marked shared"
grep -q DATA <<<"$section" || fail ".shared is not a data section"
if grep -q READONLY <<<"$section"; then fail ".shared is read-only"; fi
echo "check-binary: $(basename "$dll"): 10 exports, system imports only ($(echo $imports)), .shared shared"
