#!/bin/sh
# Peak memory of the real program while it opens a project whose frames are small files of large
# pictures (the thumbnail strip decodes them all), against the same program opening a project of
# small pictures. Pictures and projects are made here, in a temporary folder.
# Run from the source tree after building the program:
#   bench/strip_memory.sh [program, default build/kinetra] [png16|gif|small, default png16] [frames]
#                         [a picture made before by this script, to save making it again]
# png16: 16-bit PNGs of 8192 x 8191 (about 0.5 MB each); gif: GIFs of 8000 x 8000 (about 45 KB);
# small: GIFs of 100 x 100.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
program=$(readlink -f "${1:-$here/../build/kinetra}")
kind=${2:-png16}
frames=${3:-16}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/home" "$work/pics"

[ -n "${4:-}" ] && cp "$4" "$work/pics/one.${4##*.}"
case $kind in
    png16) ext=png; [ -f "$work/pics/one.png" ] || gm convert -size 8192x8191 xc:'#336699' -depth 16 "$work/pics/one.png" ;;
    gif) ext=gif; [ -f "$work/pics/one.gif" ] || gm convert -size 8000x8000 xc:'#336699' "$work/pics/one.gif" ;;
    small) gm convert -size 100x100 xc:'#336699' "$work/pics/one.gif"; ext=gif ;;
    *) echo "unknown kind $kind"; exit 2 ;;
esac
project="$work/project.zel"
. "$here/project_of_copies.sh"
write_project "$work/pics" "$ext" "$frames" "$project"
rm "$work/pics/one.$ext"
echo "$frames frames of $(stat -c %s "$work/pics/f1.$ext") bytes ($kind)"
printf '[General]\r\nINI_GEN_TUTORIAL=Yes\r\n[File Locations]\r\nDefault Directory=%s\r\n' "$work" > "$work/home/kinetra.ini"

KINETRA_HOME=$work/home xvfb-run -a -s '-screen 0 1280x1024x24' sh -c '
    "$0" & pid=$!
    until xdotool search --onlyvisible --name "^Kinetra\$" >/dev/null 2>&1; do
        kill -0 $pid 2>/dev/null || { echo "the program ended"; exit 1; }
        sleep 0.1
    done
    sleep 1
    echo "started: $(grep VmHWM /proc/$pid/status)"
    # The Open button of the toolbar (without a window manager the window takes no keys before a click).
    xdotool mousemove --window "$(xdotool search --onlyvisible --name "^Kinetra\$")" 119 30 click 1
    until xdotool search --onlyvisible --name "Open" >/dev/null 2>&1; do sleep 0.1; done
    sleep 0.5
    xdotool search --onlyvisible --name "Open" windowfocus --sync
    xdotool type --delay 5 "$1"
    xdotool key Return
    # Opened once the program has used no processor time for two seconds.
    last=-1
    while :; do
        now=$(awk "{print \$14 + \$15}" /proc/$pid/stat)
        [ "$now" = "$last" ] && break
        last=$now
        sleep 2
    done
    echo "opened:  $(grep VmHWM /proc/$pid/status)"
    if [ -n "${KINETRA_SHOT:-}" ]; then gm import -window root "$KINETRA_SHOT"; fi
    kill $pid
' "$program" "$project"
