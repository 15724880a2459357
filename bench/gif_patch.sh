#!/bin/sh
# Times the GIF transparency patch on a ~20 MB animated GIF against a plain `cp` of the same file.
# Run from the source tree after building it: sh bench/gif_patch.sh [build folder] [work folder]
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build}
work=${2:-$(mktemp -d)}
runs=10
bin=$work/gif_patch

g++ -std=c++20 -O2 -fPIC -I"$src/src" "$src/bench/gif_patch.cpp" \
    "$build/src/libkimageconverter.a" "$build/src/libkfoundation.a" \
    $(pkg-config --cflags --libs Qt6Widgets GraphicsMagick++) -o "$bin"

ms() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

for kind in 89a 87a; do
    "$bin" make "$work/orig.gif" $kind >/dev/null
    size=$(stat -c %s "$work/orig.gif")
    cp_times=""; cp_sync=""; patch_proc=""; patch_inner=""
    for i in $(seq $runs); do
        rm -f "$work/copy.gif"
        t=$(date +%s%N); cp "$work/orig.gif" "$work/copy.gif"; cp_times="$cp_times $(ms $t)"
        # The patch writes through a temporary file that it flushes to disk before it replaces the
        # old file; a copy that is flushed as well is the fair comparison.
        rm -f "$work/copy.gif"
        t=$(date +%s%N); cp "$work/orig.gif" "$work/copy.gif"; sync -d "$work/copy.gif"; cp_sync="$cp_sync $(ms $t)"
        t=$(date +%s%N); inner=$("$bin" patch "$work/copy.gif"); patch_proc="$patch_proc $(ms $t)"
        patch_inner="$patch_inner $inner"
    done
    grown=$(( $(stat -c %s "$work/copy.gif") - size ))
    echo "GIF$kind, $size bytes, 100 frames (patched file grew by $grown bytes), median of $runs runs:"
    echo "  cp                        $(echo $cp_times | tr ' ' '\n' | median) ms"
    echo "  cp + sync -d              $(echo $cp_sync | tr ' ' '\n' | median) ms"
    echo "  patch (whole process)     $(echo $patch_proc | tr ' ' '\n' | median) ms"
    echo "  patch (MakeGifTransparent) $(echo $patch_inner | tr ' ' '\n' | median) ms"
done
rm -f "$work/orig.gif" "$work/copy.gif" "$bin"
