#!/usr/bin/env bash
# Builds Kinetra and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
exec "${KINETRA_BUILD_DIR:-build}/kinetra"
