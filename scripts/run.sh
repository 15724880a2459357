#!/usr/bin/env bash
# Builds the program alone (the tests are built by scripts/test.sh) and starts it.
set -euo pipefail
# A relative KINETRA_HOME names a folder from where the caller stands, not from the repository.
if [ -n "${KINETRA_HOME:-}" ] && [ "${KINETRA_HOME#/}" = "$KINETRA_HOME" ]; then
  export KINETRA_HOME="$PWD/$KINETRA_HOME"
fi
cd "$(dirname "$0")/.."
scripts/build.sh kinetra
exec "${KINETRA_BUILD_DIR:-build}/kinetra"
