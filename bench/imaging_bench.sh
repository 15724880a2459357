#!/bin/sh
# Builds and runs the imaging measurements. Run from the source tree after building it:
#   cmake -S . -B build -G Ninja && cmake --build build && bench/imaging_bench.sh [build folder]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
c++ -std=c++20 -O2 -fPIC -I"$here/../src" "$here/imaging_bench.cpp" -o "$work/imaging_bench" \
    "$build/src/libkfoundation.a" $(pkg-config --cflags --libs Qt6Widgets GraphicsMagick++ libtiff-4)
export QT_QPA_PLATFORM=offscreen
"$work/imaging_bench" make "$work/pictures"
# Each measurement runs in its own process, so that its peak memory is its own.
sync
"$work/imaging_bench" sizes "$work/pictures"
"$work/imaging_bench" decode "$work/pictures"
"$work/imaging_bench" thumbs "$work/pictures"
"$work/imaging_bench" full "$work/pictures"
"$work/imaging_bench" deep "$work/pictures"
