#!/usr/bin/env bash
# Builds Kinetra and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
cd "${KINETRA_BUILD_DIR:-build}"
ctest --output-on-failure --parallel "$(nproc)"
