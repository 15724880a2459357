#!/bin/sh
# Runs inside the virtual display of startup.sh.
set -u
exe=$1
home=$(mktemp -d)
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$home"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; xwininfo -root -tree 2>/dev/null | grep -v "has no name.*1x1" | head -30; cat "$home/out"; exit 1; }

SPLASH=' 188x378\+'
MAIN='"Kinetra": '

viewable() {
    for id in $(xwininfo -root -tree 2>/dev/null | grep -E "$1" | awk '{print $1}'); do
        xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable" && return 0
    done
    return 1
}
# wait_until <pattern> <shown|gone> <tenths of a second>
wait_until() {
    i=0
    while [ $i -lt "$3" ]; do
        if viewable "$1"; then [ "$2" = shown ] && return 0; else [ "$2" = gone ] && return 0; fi
        kill -0 "$pid" 2>/dev/null || fail "the program ended"
        sleep 0.1
        i=$((i + 1))
    done
    return 1
}

KINETRA_HOME=$home QT_QPA_PLATFORM=xcb "$exe" >"$home/out" 2>&1 &
pid=$!

wait_until "$SPLASH" shown 100 || fail "no splash"
wait_until "$MAIN" shown 50 || fail "no main window"
viewable "$SPLASH" || fail "the splash went before the main window came"
if [ -n "${KINETRA_SMOKE_SHOT:-}" ] && command -v xwd >/dev/null; then
    sleep 0.3
    xwd -root -silent >"$KINETRA_SMOKE_SHOT"
fi
wait_until "$SPLASH" gone 60 || fail "the splash did not close"
viewable "$MAIN" || fail "the main window went with the splash"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "PASS"
