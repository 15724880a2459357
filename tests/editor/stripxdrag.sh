#!/bin/sh
# Runs the strip's mouse-drag test on a virtual X display.
set -eu
exec xvfb-run -a -s "-screen 0 1024x768x24" "$1"
