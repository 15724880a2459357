#!/bin/sh
# The start-up check itself: a start-up whose main window never comes, only its error box titled
# "Kinetra" (the load failed, and the box waits for an answer), must not pass it.
set -u
exe=$1
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp)
trap 'rm -f "$out"' EXIT
KINETRA_FAULT=load-unanswered KINETRA_SMOKE_DEADLINE=20 sh "$here/startup.sh" "$exe" >"$out" 2>&1
status=$?
cat "$out"
[ $status -ne 0 ] || { echo "FAIL: the check passed a start-up without its main window"; exit 1; }
grep -q '^FAIL: start-up did not finish' "$out" || { echo "FAIL: the check failed for another reason"; exit 1; }
# The box was up when the check gave up: the case the check must tell from a main window.
sed -n '/^--- windows/,/^--- output/p' "$out" | grep -q '"Kinetra"' || { echo "FAIL: the error box never came"; exit 1; }
echo "PASS"
