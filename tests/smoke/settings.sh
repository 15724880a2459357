#!/bin/sh
# The test build of the program (its boxes answered as a user answers them: faulthook.h), started on
# a virtual X display with a settings file of one kind: a FIFO, a folder, a link to /dev/zero, a
# file larger than the program reads, or a large file that it reads. A file it cannot read gives
# one box that says why; once it is answered the main window comes and stays, as when there is no
# settings file. A large file it reads gives no box.
#   settings.sh <program> <kind>
set -u
exe=$1
kind=$2
here=$(cd "$(dirname "$0")" && pwd)
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
ini=$home/kinetra.ini
fail() { echo "FAIL ($kind): $*"; echo "--- output"; cat "$home/out" 2>/dev/null; exit 1; }

case $kind in
    fifo) mkfifo "$ini"; reason="it is not a regular file" ;;
    folder) mkdir "$ini"; reason="it is not a regular file" ;;
    zero) ln -s /dev/zero "$ini"; reason="it is not a regular file" ;;
    # Past the largest file read by one byte; its contents are never looked at.
    over) truncate -s $((64 * 1024 * 1024 + 1)) "$ini"; reason="it is larger than 64 MB" ;;
    # Five megabytes of remembered lists, read as they stand.
    large)
        awk 'BEGIN {
            ORS = "\r\n"; print "[General]"; print "INI_GEN_TUTORIAL=Yes"
            for (n = 0; n < 5 * 1024 * 1024; s++) {
                print "[URLCOMBO]"; n += 12
                for (k = 0; k < 10; k++) { line = "COMBO" k "=http://www.example.com/pages/" s "/" k ".html"; print line; n += length(line) + 2 }
            }
        }' >"$ini"
        reason="" ;;
    *) echo "unknown kind $kind"; exit 2 ;;
esac

KINETRA_SMOKE_HOME=$home sh "$here/startup.sh" "$exe" >"$home/watch" 2>&1
status=$?
cat "$home/watch"
[ $status -eq 0 ] || fail "the main window did not come and stay"
if [ -n "$reason" ]; then
    expected="MESSAGE Kinetra - Error: The settings could not be read from $ini: $reason"
    [ "$(grep -c '^MESSAGE' "$home/out")" -eq 1 ] || fail "not one box"
    grep -qxF "$expected" "$home/out" || fail "no box saying: $expected"
else
    grep -q '^MESSAGE' "$home/out" && fail "a box came"
fi
# Nothing was written into the file that is not one.
case $kind in
    fifo) [ -p "$ini" ] || fail "the FIFO was replaced" ;;
    folder) [ -d "$ini" ] && [ -z "$(ls -A "$ini")" ] || fail "the folder was changed" ;;
    zero) [ "$(readlink "$ini")" = /dev/zero ] || fail "the link was replaced" ;;
esac
echo "PASS ($kind)"
