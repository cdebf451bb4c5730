#!/usr/bin/env bash
# The main job: builds everything, starts a headless Wine desktop that runs
# 64-bit and 32-bit programs, decorates Wine's 64-bit and 32-bit notepads and
# a sample target of ours with the (32-bit) host program, which reaches the
# 64-bit notepad through the bridge; clicks the button and a menu entry as a
# user would, prints the notifications the host received, and writes a
# screenshot. Wine runs the sample target as Windows 10, where the system
# composes frames: its button is the overlay a Windows 10 or 11 user gets,
# beside the notepads' buttons painted into their frames.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${VORLINT_BUILD:-$root/build}"
shot="$build/demo-screenshot.png"

"$root/tools/build.sh" "$build"

. "$root/tools/desktop.sh"
trap desktop_stop EXIT INT TERM
desktop_start "$build" 64
cd "$build"
log="$build/demo-host.log"

echo "demo: starting Wine's 64-bit notepad, its 32-bit notepad and the sample target (as Windows 10)"
wine reg add 'HKCU\Software\Wine\AppDefaults\sample_target.exe' /v Version /d win10 /f \
    </dev/null >/dev/null 2>&1
/usr/lib/wine/wine64 notepad.exe </dev/null >/dev/null 2>&1 &
wine notepad.exe </dev/null >/dev/null 2>&1 &
wine demo/sample_target.exe </dev/null >/dev/null 2>&1 &
notepads() {
    local pid n=0
    for pid in $(desktop_prefix_pids); do
        grep -q notepad "/proc/$pid/cmdline" 2>/dev/null && n=$((n + 1))
    done
    echo $n
}
for i in $(seq 1 100); do
    [ "$(notepads)" -ge 2 ] && break
    sleep 0.1
done
sleep 2  # their windows come a moment after the processes

echo "demo: the host decorates all three"
wine vorlinthost.exe --process notepad.exe --title "Vorlint sample target" --seconds 20 \
    </dev/null >"$log" 2>&1 &
host=$!
for i in $(seq 1 200); do
    [ "$(grep -c '^.* decorated ' "$log" 2>/dev/null)" -ge 3 ] && break
    sleep 0.1
done
handle() { sed -n "s/^.* decorated \(0x[0-9a-f]*\) \"Untitled - Notepad\" ($1-bit.*/\1/p" "$log" | head -1; }
notepad64=$(handle 64)
notepad32=$(handle 32)
if [ -z "$notepad64" ] || [ -z "$notepad32" ]; then
    echo "demo: the host did not decorate both notepads:" >&2
    cat "$log" >&2
    exit 1
fi
echo "demo: the 64-bit notepad on the left, the 32-bit one on the right"
wine demo/demo_user.exe place "$notepad64" 20 40 610 420 </dev/null
wine demo/demo_user.exe place "$notepad32" 650 40 610 420 </dev/null
wine demo/demo_user.exe place "Vorlint sample target" 340 520 600 300 </dev/null
sleep 1

echo "demo: choosing \"Stop Sharing this Window\" from the 64-bit notepad's menu"
wine demo/demo_user.exe menu "$notepad64" 3 </dev/null
sleep 1
import -window root "$shot"
echo "demo: choosing \"Stop Sharing this Window\" from the sample target's overlay"
wine demo/demo_user.exe menu "Vorlint sample target" 3 </dev/null
sleep 1
echo "demo: clicking \"Start Sharing\" on the 64-bit notepad"
wine demo/demo_user.exe click-label "$notepad64" </dev/null
sleep 1
echo "demo: clicking \"Stop Sharing\" on the 32-bit notepad (the host then stops sharing)"
wine demo/demo_user.exe click-label "$notepad32" </dev/null
wait "$host" || true

echo
echo "== what the host printed"
cat "$log"
echo
echo "demo: screenshot of the decorated windows: $shot"
