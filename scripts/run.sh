#!/usr/bin/env bash
# Builds the program alone (the tests are built by scripts/test.sh) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh kinetra
exec "${KINETRA_BUILD_DIR:-build}/kinetra"
