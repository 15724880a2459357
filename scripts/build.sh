#!/usr/bin/env bash
# Configures and builds Kinetra into build/ (or $KINETRA_BUILD_DIR): the targets given as
# arguments, or everything (the program and every test) when none is given.
set -euo pipefail
cd "$(dirname "$0")/.."
"$(pwd)/scripts/setup.sh"
build="${KINETRA_BUILD_DIR:-build}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ $# -gt 0 ]; then
  cmake --build "$build" --parallel --target "$@"
else
  cmake --build "$build" --parallel
fi
