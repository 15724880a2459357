#!/usr/bin/env bash
# Builds Kinetra and runs every test; then builds the whole suite once more with the address and
# undefined-behaviour sanitizers, in its own folder, and runs every test under them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
(cd "${KINETRA_BUILD_DIR:-build}" && ctest --output-on-failure --parallel "$(nproc)")

asan="${KINETRA_ASAN_BUILD_DIR:-build-asan}"
cmake -S . -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKINETRA_SANITIZE=ON >/dev/null
cmake --build "$asan" --parallel
# Leaks are not checked: Qt, fontconfig and the X libraries keep caches for the life of the
# process that LeakSanitizer reports as leaks. Every other finding fails the test.
export ASAN_OPTIONS="detect_leaks=0:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$asan"
ctest --output-on-failure --parallel "$(nproc)"
