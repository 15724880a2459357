#!/bin/sh
# The test build with its fault hook: a failure during start-up shows its message and ends the
# program with a non-zero status; the same kind of failure after start-up is skipped.
set -u
exe=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$home/out"; exit 1; }

KINETRA_HOME=$home KINETRA_FAULT=load timeout 60 "$exe" >"$home/out" 2>&1
status=$?
[ $status -ne 0 ] || fail "start-up failure ended with status 0"
[ $status -ne 124 ] || fail "start-up failure did not end the program"
grep -q "^MESSAGE Kinetra: Simulated failure in the main window's load$" "$home/out" || fail "no error box"
[ "$(grep -c '^MESSAGE' "$home/out")" -eq 1 ] || fail "more than one box"

# The tutorial prompt would wait for an answer inside the load: switch it off as a user can.
printf '[General]\r\nINI_GEN_TUTORIAL=Yes\r\n' >"$home/kinetra.ini"
KINETRA_HOME=$home KINETRA_FAULT=late timeout 60 "$exe" >"$home/out" 2>&1
status=$?
[ $status -eq 0 ] || fail "failure after start-up: status $status"
grep -q "^STILL RUNNING$" "$home/out" || fail "the program did not go on"
grep -q "^MESSAGE" "$home/out" && fail "failure after start-up showed a box"
grep -q "Simulated failure after start-up" "$home/out" || fail "the skipped failure left no trace"
echo "PASS"
