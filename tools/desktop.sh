# Sourced by the project's commands: a headless X server on a free display and
# a private Wine prefix with the virtual desktop, and the cleanup that ends
# every process started for them. Width 32 (the default) is a pure 32-bit
# prefix; width 64 a prefix of its own that runs 64-bit and 32-bit programs
# side by side, made the first time it is asked for.
#   desktop_start <build dir> [32|64]   desktop_stop

desktop_log() { echo "desktop: $*" >&2; }

desktop_free_display() {
    local n
    for n in $(seq 91 250); do
        if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
            echo "$n"
            return 0
        fi
    done
    return 1
}

# Process ids of everything running in our prefix (wineserver, services, programs).
desktop_prefix_pids() {
    local pid
    for pid in $(ls /proc | grep -E '^[0-9]+$'); do
        [ "$pid" = "$$" ] && continue
        if tr '\0' '\n' 2>/dev/null < "/proc/$pid/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
            echo "$pid"
        fi
    done
}

# Fonts as a user's desktop has them. This Wine looks for its own fonts
# (Marlett for the caption buttons, Tahoma, the system fonts) under a path
# with "..", which it never resolves, so the prefix's Fonts folder links them.
# Verdana, the label's face, is not on Linux: its design sibling stands in.
desktop_fonts() {
    ln -sf /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Verdana /d 'DejaVu Sans' /f </dev/null >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.vorlint-fonts"
}

desktop_start() {
    local build width="${2:-32}"
    build=$(cd "$1" && pwd)
    local display
    display=$(desktop_free_display) || { desktop_log "no free X display"; return 1; }
    desktop_log "starting Xvfb on :$display"
    Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    DESKTOP_XVFB_PID=$!
    local i
    for i in $(seq 1 100); do
        [ -e "/tmp/.X11-unix/X$display" ] && break
        kill -0 "$DESKTOP_XVFB_PID" 2>/dev/null || { desktop_log "Xvfb did not start"; return 1; }
        sleep 0.1
    done
    export DISPLAY=":$display"
    # Wine's 64-bit loader makes and boots a 64-bit prefix; Debian's wine
    # command starts the 32-bit one.
    local loader=wine
    if [ "$width" = 64 ]; then
        export WINEPREFIX="$build/wineprefix64"
        export WINEARCH=win64
        loader=/usr/lib/wine/wine64
    else
        export WINEPREFIX="$build/wineprefix"
        export WINEARCH=win32
    fi
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml="
    if [ ! -f "$WINEPREFIX/.vorlint-ready" ]; then
        desktop_log "making a $width-bit Wine prefix in $WINEPREFIX (first run: about a minute)"
        rm -rf "$WINEPREFIX"
        $loader wineboot -i </dev/null >/dev/null 2>&1
        $loader reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f </dev/null >/dev/null 2>&1
        $loader reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x1024 /f </dev/null >/dev/null 2>&1
        wineserver -w
        touch "$WINEPREFIX/.vorlint-ready"
    fi
    [ -f "$WINEPREFIX/.vorlint-fonts" ] || desktop_fonts
    # Boot with output detached: the services it starts inherit these pipes.
    $loader wineboot </dev/null >/dev/null 2>&1
    desktop_log "Wine desktop ready on $DISPLAY ($width-bit prefix)"
}

desktop_stop() {
    if [ -n "${WINEPREFIX:-}" ]; then
        local pids
        pids=$(desktop_prefix_pids)
        [ -n "$pids" ] && kill $pids 2>/dev/null
        sleep 0.5
        pids=$(desktop_prefix_pids)
        [ -n "$pids" ] && kill -9 $pids 2>/dev/null
    fi
    if [ -n "${DESKTOP_XVFB_PID:-}" ]; then
        kill "$DESKTOP_XVFB_PID" 2>/dev/null
        wait "$DESKTOP_XVFB_PID" 2>/dev/null
        DESKTOP_XVFB_PID=""
    fi
    return 0
}
