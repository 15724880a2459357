#!/bin/sh
# Runs the strip's mouse-drag test on a virtual X display.
set -eu
# Tests run side by side: each starts its search for a free display at a number of its own, so
# two that start at once do not both take the first free one.
exec xvfb-run -a -n $((100 + $$ % 30000)) -s "-screen 0 1024x768x24" "$1"
