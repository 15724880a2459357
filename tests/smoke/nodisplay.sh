#!/bin/sh
# Started without any display, the program says so in one line and ends with a failure status.
set -u
exe=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$home/out"; exit 1; }

for platform in "" xcb wayland; do
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM="$platform" KINETRA_HOME="$home" \
        timeout 60 "$exe" >"$home/out" 2>&1
    status=$?
    [ $status -eq 1 ] || fail "platform '$platform': status $status"
    [ "$(wc -l <"$home/out")" -eq 1 ] || fail "platform '$platform': not one line"
    grep -q "^Kinetra needs a graphical display" "$home/out" || fail "platform '$platform': no such line"
done
# A display named but not there.
env -u WAYLAND_DISPLAY DISPLAY=:9999 QT_QPA_PLATFORM=xcb KINETRA_HOME="$home" timeout 60 "$exe" >"$home/out" 2>&1
status=$?
[ $status -eq 1 ] || fail "unreachable display: status $status"
grep -q "^Kinetra needs a graphical display" "$home/out" || fail "unreachable display: no such line"
echo "PASS"
