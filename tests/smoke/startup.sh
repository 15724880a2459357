#!/bin/sh
# Starts the real program on a virtual X display and watches its windows: the splash (188 x 378,
# no title), then the main window "Kinetra" while the splash is still up, then the splash gone
# and the main window staying. With KINETRA_SMOKE_SHOT=<file> a screenshot (xwd format) taken while
# both windows are up is kept there.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exec xvfb-run -a -s "-screen 0 1024x768x24" sh "$here/startup_watch.sh" "$1"
