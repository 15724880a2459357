#!/bin/sh
# Opens the same project with two builds of the program, one after the other, under Xvfb, and tells
# for each: how long Open took until the strip was full (from the Return in the open dialog to the
# last processor time used), the peak memory, and how the window answered meanwhile (the longest
# wait for an answer to a window manager's ping, every 50 ms). A project of small pictures opened
# by the first program gives the memory to compare with.
# Run from the source tree after building both programs (an older one built in its own folder):
#   bench/open_side_by_side.sh <program> <older program> [png16a|png16|sparsejpeg, default png16a] [frames, default 16]
# png16a: 16-bit RGBA PNGs of 8192 x 8191 (about 0.5 MB each); png16: the same without alpha;
# sparsejpeg: a JPEG of 600 x 400 followed by nothing up to 2 GiB (a sparse file, a few KB on disk).
# Needs xvfb-run, xdotool, gm and a C compiler with the X11 headers.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
new=$(readlink -f "$1")
old=$(readlink -f "$2")
kind=${3:-png16a}
frames=${4:-16}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/home" "$work/big" "$work/small"
cc -O2 -o "$work/wm_ping" "$here/wm_ping.c" -lX11

ext=png
case $kind in
    png16a) gm convert -size 8192x8191 xc:'#336699' -matte -depth 16 "PNG:$work/big/one.png" ;;
    png16) gm convert -size 8192x8191 xc:'#336699' -depth 16 "PNG:$work/big/one.png" ;;
    sparsejpeg) ext=jpg; gm convert -size 600x400 gradient:red-blue "JPEG:$work/big/one.jpg"
                truncate -s 2G "$work/big/one.jpg" ;;
    *) echo "unknown kind $kind"; exit 2 ;;
esac
gm convert -size 100x100 xc:'#336699' "$work/small/one.gif"

. "$here/project_of_copies.sh"
write_project "$work/big" $ext "$frames" "$work/big/project.zel"
write_project "$work/small" gif "$frames" "$work/small/project.zel"
echo "$frames frames of $(stat -c %s "$work/big/f1.$ext") bytes ($kind)"
printf '[General]\r\nINI_GEN_TUTORIAL=Yes\r\n[File Locations]\r\nDefault Directory=%s\r\n' "$work" > "$work/home/kinetra.ini"

# run <label> <program> <project>
run() {
    KINETRA_HOME=$work/home xvfb-run -a -s '-screen 0 1280x1024x24' sh -c '
        label=$1 program=$2 project=$3 ping=$4
        "$program" & pid=$!
        until xdotool search --onlyvisible --name "^Kinetra\$" >/dev/null 2>&1; do
            kill -0 $pid 2>/dev/null || { echo "the program ended"; exit 1; }
            sleep 0.1
        done
        sleep 1
        start=$(grep VmHWM /proc/$pid/status | awk "{print int(\$2 / 1024)}")
        main=$(xdotool search --onlyvisible --name "^Kinetra\$" | head -1)
        # The Open button of the toolbar (without a window manager the window takes no keys before a click).
        xdotool mousemove --window "$main" 119 30 click 1
        until xdotool search --onlyvisible --name "Open" >/dev/null 2>&1; do sleep 0.1; done
        sleep 0.5
        xdotool search --onlyvisible --name "Open" windowfocus --sync
        xdotool type --delay 5 "$project"
        "$ping" "$main" > ping.out & pinger=$!
        xdotool key Return
        t0=$(date +%s.%N)
        # Opened at the last moment the program was busy (2 or more ticks of processor time in a
        # quarter of a second; answering the pings takes less), once it has not been for 1.5 s.
        last=$(awk "{print \$14 + \$15}" /proc/$pid/stat) changed=$t0
        while :; do
            sleep 0.25
            now=$(awk "{print \$14 + \$15}" /proc/$pid/stat)
            t=$(date +%s.%N)
            if [ $((now - last)) -ge 2 ]; then changed=$t; fi
            last=$now
            [ "$(echo "$t - $changed > 1.5" | bc)" = 1 ] && break
        done
        kill $pinger; wait $pinger 2>/dev/null || true
        peak=$(grep VmHWM /proc/$pid/status | awk "{print int(\$2 / 1024)}")
        printf "%-28s open %5.1f s   peak %5d MB (%d MB at start)   window: %s\n" "$label" \
            "$(echo "$changed - $t0" | bc)" "$peak" "$start" "$(cat ping.out)"
        kill $pid
    ' sh "$1" "$2" "$3" "$work/wm_ping"
}

cd "$work"
run "small pictures, this build" "$new" "$work/small/project.zel"
run "large pictures, this build" "$new" "$work/big/project.zel"
run "large pictures, older build" "$old" "$work/big/project.zel"
