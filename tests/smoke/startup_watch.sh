#!/bin/sh
# Runs inside the virtual display of startup.sh. An X event watcher records, in the order the
# X server saw them, the creation, mapping and unmapping of every top-level window, so the check
# does not depend on how fast the machine is.
#
# KINETRA_SMOKE_HOME names a program folder made ready by the caller (its kinetra.ini, say): the
# program runs there, its output stays in out there, and the folder is left for the caller.
set -u
exe=$1
home=${KINETRA_SMOKE_HOME:-}
own_home=""
[ -n "$home" ] || { home=$(mktemp -d); own_home=yes; }
pid=""
xevpid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    [ -n "$xevpid" ] && kill "$xevpid" 2>/dev/null && wait "$xevpid" 2>/dev/null
    [ -n "$own_home" ] && rm -rf "$home"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    echo "--- window events"; events
    echo "--- windows"; xwininfo -root -tree 2>/dev/null | grep -v "has no name.*1x1" | head -30
    echo "--- output"; cat "$home/out" 2>/dev/null
    exit 1
}

# The recorded events, one a line: "create <id> <w>x<h>", "map <id>", "unmap <id>", "sync".
# Synthetic events (the window's own notices to a window manager) are left out.
events() {
    awk '
        /^[A-Za-z]+ event, serial/ { type = $1; synthetic = ($0 ~ /synthetic YES/); next }
        type != "" {
            for (i = 1; i <= NF; i++) {
                if ($i == "window") id = $(i + 1)
                if ($i == "width") w = $(i + 1)
                if ($i == "height") h = $(i + 1)
            }
            sub(/,$/, "", id); sub(/,$/, "", w); sub(/,$/, "", h)
            if (!synthetic) {
                if (type == "CreateNotify") print "create", id, w "x" h
                else if (type == "MapNotify") print "map", id
                else if (type == "UnmapNotify") print "unmap", id
                else if (type == "PropertyNotify" && $0 ~ /KINETRA_SMOKE_SYNC/) print "sync"
            }
            type = ""
        }' "$home/xev"
}
# The main window is the one whose role is frmMain: message boxes without a title of their own are
# titled "Kinetra" as well.
is_main() {
    xprop -id "$1" WM_WINDOW_ROLE 2>/dev/null | grep -q '= "frmMain"$'
}
# deadline <seconds>: the time that far from now
deadline() { echo $(($(date +%s) + $1)); }

xev -root -event substructure -event property >"$home/xev" 2>&1 &
xevpid=$!
# The watcher is listening once it reports a property change made after it started.
until=$(deadline 60)
until events | grep -q '^sync$'; do
    kill -0 "$xevpid" 2>/dev/null || fail "the X event watcher ended"
    [ "$(date +%s)" -lt "$until" ] || fail "the X event watcher did not start"
    xprop -root -f KINETRA_SMOKE_SYNC 8s -set KINETRA_SMOKE_SYNC 1
    sleep 0.2
done

KINETRA_HOME=$home QT_QPA_PLATFORM=xcb "$exe" >"$home/out" 2>&1 &
pid=$!

# The splash is the 188 x 378 window (2820 x 5670 twips); the main window has the role frmMain.
# On a quick start the main window comes while the splash is up and the splash then goes; on a
# slow one the splash's closing timer closes it first and then shows the main window.
splash="" main="" splash_gone="" shot=""
until=$(deadline "${KINETRA_SMOKE_DEADLINE:-150}")
while :; do
    kill -0 "$pid" 2>/dev/null || fail "the program ended"
    [ "$(date +%s)" -lt "$until" ] || fail "start-up did not finish (splash: ${splash:-none}, main window: ${main:-none}, splash gone: ${splash_gone:-no})"
    log=$(events)
    [ -n "$splash" ] || splash=$(echo "$log" | awk '$1 == "create" && $3 == "188x378" { print $2; exit }')
    if [ -z "$main" ]; then
        for id in $(echo "$log" | awk -v s="$splash" '$1 == "map" && $2 != s { print $2 }'); do
            if is_main "$id"; then main=$id; break; fi
        done
    fi
    echo "$log" | grep -q "^unmap $splash\$" && [ -n "$splash" ] && splash_gone=yes
    if [ -n "$main" ] && [ -z "$splash_gone" ] && [ -z "$shot" ] && [ -n "${KINETRA_SMOKE_SHOT:-}" ]; then
        # Both windows are up: keep a picture of them.
        shot=yes
        sleep 0.3
        xwd -root -silent >"$KINETRA_SMOKE_SHOT"
        continue
    fi
    [ -n "$main" ] && [ -n "$splash_gone" ] && break
    sleep 0.2
done

maps=$(echo "$log" | awk '$1 == "map" { print $2 }')
[ "$(echo "$maps" | head -n 1)" = "$splash" ] || fail "a window came before the splash"
[ "$(echo "$maps" | grep -c "^$splash\$")" -eq 1 ] || fail "the splash was shown more than once"
[ "$(echo "$maps" | grep -c "^$main\$")" -eq 1 ] || fail "the main window was shown more than once"
echo "$log" | grep -q "^unmap $main\$" && fail "the main window went"
xwininfo -id "$main" 2>/dev/null | grep -q "Map State: IsViewable" || fail "the main window is not on screen"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
if echo "$log" | awk -v s="$splash" -v m="$main" '$1 == "map" && $2 == m { exit 1 } $1 == "unmap" && $2 == s { exit 0 }'; then
    echo "PASS (slow start: the splash closed before the main window came)"
else
    echo "PASS"
fi
