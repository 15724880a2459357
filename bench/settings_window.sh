#!/bin/sh
# Start-up of the real program under Xvfb with a large kinetra.ini: the time from launch until the
# main window "Kinetra" is shown, and the program's peak memory by then. The file holds a section
# of short filler entries ahead of the program's own sections.
# Run from the source tree after building the program:
#   bench/settings_window.sh [program, default build/kinetra] [size in MB, default 5]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
program=$(readlink -f "${1:-$here/../build/kinetra}")
megabytes=${2:-5}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

awk -v bytes="$((megabytes * 1024 * 1024))" 'BEGIN {
    ORS = "\r\n"; print "[Recent Pictures]"; n = 19
    for (i = 0; n < bytes; i++) { line = "p" (i % 1000) "=1"; print line; n += length(line) + 2 }
    print "[General]"; print "INI_GEN_TUTORIAL=Yes"; print "Choose Browser Before Preview=No"
    print "[File Locations]"; print "Default Directory=/tmp"
}' > "$home/kinetra.ini"
echo "kinetra.ini: $(stat -c %s "$home/kinetra.ini") bytes"

KINETRA_HOME=$home xvfb-run -a -s '-screen 0 1280x1024x24' sh -c '
    start=$(date +%s%N)
    "$0" & pid=$!
    until xdotool search --onlyvisible --name "^Kinetra\$" >/dev/null 2>&1; do
        kill -0 $pid 2>/dev/null || { echo "the program ended"; exit 1; }
        sleep 0.05
    done
    echo "main window after $(( ($(date +%s%N) - start) / 1000000 )) ms"
    grep -E "VmHWM|VmRSS" /proc/$pid/status
    kill $pid; wait $pid 2>/dev/null || true
' "$program"
