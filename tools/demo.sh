#!/usr/bin/env bash
# The main job: builds everything, starts a headless Wine desktop, decorates
# Wine's own notepad and a sample target of ours with the host program,
# clicks the button and a menu entry as a user would, prints the
# notifications the host received, and writes a screenshot.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${VORLINT_BUILD:-$root/build}"
shot="$build/demo-screenshot.png"

"$root/tools/build.sh" "$build"

. "$root/tools/desktop.sh"
trap desktop_stop EXIT INT TERM
desktop_start "$build"
cd "$build"
log="$build/demo-host.log"

echo "demo: starting Wine's notepad and the sample target"
wine notepad </dev/null >/dev/null 2>&1 &
wine demo/sample_target.exe </dev/null >/dev/null 2>&1 &

echo "demo: the host decorates both"
wine vorlinthost.exe --process notepad.exe --title "Vorlint sample target" --seconds 14 \
    </dev/null >"$log" 2>&1 &
host=$!
for i in $(seq 1 150); do
    [ "$(grep -c '^.* decorated ' "$log" 2>/dev/null)" -ge 2 ] && break
    sleep 0.1
done
sleep 1

echo "demo: choosing \"Stop Sharing this Window\" from the sample target's menu"
wine demo/demo_user.exe menu "Vorlint sample target" 3 </dev/null
sleep 1
import -window root "$shot"
echo "demo: clicking \"Start Sharing\" on the sample target"
wine demo/demo_user.exe click-label "Vorlint sample target" </dev/null
sleep 1
echo "demo: clicking \"Stop Sharing\" on notepad (the host then stops sharing)"
wine demo/demo_user.exe click-label "Untitled - Notepad" </dev/null
wait "$host" || true

echo
echo "== what the host printed"
cat "$log"
echo
echo "demo: screenshot of the decorated windows: $shot"
