#!/bin/sh
# Start-up of the real program under Xvfb with a large kinetra.ini against a normal start (no
# settings file): the time from launch until the main window "Kinetra" is shown, the median of
# several starts each, their ratio, and the program's peak memory by then. The large file holds
# remembered lists (sections of ten COMBO entries) ahead of the program's own sections.
# Run from the source tree after building the program (needs xdotool):
#   bench/settings_window.sh [program, default build/kinetra] [size in MB, default 5] [starts, default 5]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
program=$(readlink -f "${1:-$here/../build/kinetra}")
megabytes=${2:-5}
starts=${3:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/plain" "$work/large"

awk -v bytes="$((megabytes * 1024 * 1024))" 'BEGIN {
    ORS = "\r\n"; n = 0
    for (s = 0; n < bytes; s++) {
        print "[URLCOMBO]"; n += 12
        for (k = 0; k < 10; k++) { line = "COMBO" k "=http://www.example.com/pages/" s "/" k ".html"; print line; n += length(line) + 2 }
    }
    print "[General]"; print "INI_GEN_TUTORIAL=Yes"; print "Choose Browser Before Preview=No"
    print "[File Locations]"; print "Default Directory=/tmp"
}' > "$work/large/kinetra.ini"
printf '[General]\r\nINI_GEN_TUTORIAL=Yes\r\n' > "$work/plain/kinetra.ini"
echo "kinetra.ini: $(stat -c %s "$work/large/kinetra.ini") bytes against $(stat -c %s "$work/plain/kinetra.ini")"

# One start: milliseconds until the main window is shown, then its peak memory.
start_once() {
    KINETRA_HOME=$1 xvfb-run -a -s '-screen 0 1280x1024x24' sh -c '
        start=$(date +%s%N)
        "$0" 2>/dev/null & pid=$!
        until xdotool search --onlyvisible --name "^Kinetra\$" >/dev/null 2>&1; do
            kill -0 $pid 2>/dev/null || { echo "the program ended" >&2; exit 1; }
            sleep 0.02
        done
        echo "$(( ($(date +%s%N) - start) / 1000000 )) $(grep VmHWM /proc/$pid/status | tr -s " " | cut -d" " -f2)"
        kill $pid; wait $pid 2>/dev/null || true
    ' "$program"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for kind in plain large; do
    for i in $(seq "$starts"); do start_once "$work/$kind"; done > "$work/$kind.times"
    echo "$kind: main window after $(cut -d' ' -f1 "$work/$kind.times" | tr '\n' ' ')ms;" \
         "median $(cut -d' ' -f1 "$work/$kind.times" | median) ms, peak memory $(cut -d' ' -f2 "$work/$kind.times" | median) kB"
done
plain=$(cut -d' ' -f1 "$work/plain.times" | median)
large=$(cut -d' ' -f1 "$work/large.times" | median)
echo "ratio: $(awk -v a="$large" -v b="$plain" 'BEGIN { printf "%.2f", a / b }')"
