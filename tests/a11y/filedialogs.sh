#!/bin/sh
# Runs a test executable on a virtual X display with its own session bus, the accessibility bus and
# a client walking every object on it (atspi_walker.py); the executable reads the client's walk
# count from $KINETRA_A11Y_WALKS. Skips when a piece is missing (scripts/setup.sh installs them).
set -u
here=$(cd "$(dirname "$0")" && pwd)
skip() { echo "SKIP: $* (scripts/setup.sh installs it)"; exit 77; }
command -v xvfb-run >/dev/null 2>&1 || skip "xvfb-run is missing"
command -v dbus-run-session >/dev/null 2>&1 || skip "dbus-run-session is missing"
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "the accessibility bus (at-spi2-core) is missing"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "the accessibility client (python3-pyatspi) is missing"

if [ "${1:-}" != "--inside" ]; then
    # Tests run side by side: each starts its search for a free display at a number of its own, so
    # two that start at once do not both take the first free one.
    exec xvfb-run -a -n $((100 + $$ % 30000)) -s '-screen 0 1280x1024x24' dbus-run-session -- sh "$0" --inside "$@"
fi
shift
exe=$1
shift
walks=$(mktemp)
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
launcher=$!
/usr/bin/python3 "$here/atspi_walker.py" "$walks" &
walker=$!
QTEST_FUNCTION_TIMEOUT=840000 QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 KINETRA_A11Y_WALKS=$walks "$exe" "$@"
status=$?
kill "$walker" "$launcher" 2>/dev/null
wait "$walker" "$launcher" 2>/dev/null
rm -f "$walks" "$walks.tmp"
exit $status
