#!/bin/bash
# Peak memory of an Open in the running converter window against `gm convert` making the same two
# files (an 8-bit GIF, and a JPEG at quality 100). Each picture is opened in a fresh program under
# its own X display, through the real open dialog, and the program's peak resident size (VmHWM) is
# read once both working files are written.
#   bench/converter_window_memory.sh [build folder] picture...
# Needs xvfb-run, xdotool and gm.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$here/../build
if [ $# -gt 0 ] && [ -d "$1" ]; then build=$(cd "$1" && pwd); shift; fi
[ $# -gt 0 ] || { echo "usage: $0 [build folder] picture..." >&2; exit 2; }

if [ "${1:-}" = --inside ]; then
    shift
    picture=$1
    export KINETRA_HOME=$(mktemp -d)
    trap 'rm -rf "$KINETRA_HOME"' EXIT
    "$build/kinetra" & pid=$!
    wait_for() { for _ in $(seq 200); do xdotool search --name "$1" >/dev/null 2>&1 && return 0; sleep 0.1; done; return 1; }
    wait_for "Kinetra Tutorial" && { sleep 0.5; xdotool key Escape; }
    main=$(xdotool search --onlyvisible --name '^Kinetra$' | head -1)
    # The toolbar's "Edit", then the converter's "Open File", found by their places in the windows.
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$main")"
    xdotool mousemove $((X + 263)) $((Y + 30)) click 1
    wait_for "Image Processing"
    conv=$(xdotool search --onlyvisible --name "Image Processing" | head -1)
    eval "$(xdotool getwindowgeometry --shell "$conv")"
    sleep 0.5
    xdotool mousemove $((X + 682)) $((Y + 174)) click 1
    wait_for "Open Picture"
    sleep 0.5
    xdotool type --delay 5 "$picture"
    xdotool key Return
    for _ in $(seq 1200); do
        if ls "$KINETRA_HOME"/kxtmppic*.gif "$KINETRA_HOME"/kxtmppic*.jpg >/dev/null 2>&1 \
           && ! ls "$KINETRA_HOME"/*.part >/dev/null 2>&1 \
           && [ "$(awk '/^State/ {print $2}' /proc/$pid/status)" = S ]; then
            break
        fi
        sleep 0.1
    done
    sleep 1
    awk '/^VmHWM/ {print $2}' /proc/$pid/status
    kill $pid
    exit 0
fi

for picture in "$@"; do
    picture=$(cd "$(dirname "$picture")" && pwd)/$(basename "$picture")
    out=$(mktemp -d)
    gm_kb=$(/usr/bin/time -f %M sh -c "gm convert '$picture' '$out/a.gif' && gm convert '$picture' -quality 100 '$out/b.jpg'" 2>&1 | tail -1)
    rm -rf "$out"
    ours_kb=$(xvfb-run -a -s '-screen 0 1280x1024x24' "$0" "$build" --inside "$picture" 2>/dev/null | tail -1)
    echo "$(basename "$picture"): window ${ours_kb} kB, gm ${gm_kb} kB, ratio $(echo "scale=2; $ours_kb / $gm_kb" | bc)"
done
