#!/bin/sh
# Starts the real program on a virtual X display and watches its windows: the splash (188 x 378,
# no title) comes first; the main window (window role frmMain) comes once, either while the splash is up or,
# on a slow start, right after the splash's closing timer has closed it; the splash goes and the
# main window stays. With KINETRA_SMOKE_SHOT=<file> a screenshot (xwd format) taken while both
# windows are up is kept there (a slow start has no such moment and leaves none). The check gives up
# KINETRA_SMOKE_DEADLINE seconds (150) after the start.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# Tests run side by side: each starts its search for a free display at a number of its own, so
# two that start at once do not both take the first free one.
exec xvfb-run -a -n $((100 + $$ % 30000)) -s "-screen 0 1024x768x24" sh "$here/startup_watch.sh" "$1"
