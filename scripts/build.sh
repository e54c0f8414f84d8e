#!/bin/sh
# Configures and builds the named presets (default: all four).
set -eu
cd "$(dirname "$0")/.."
presets="${*:-native native-san win64 win32}"
jobs="${STUB_JOBS:-$(nproc)}"
for preset in $presets; do
    echo "=== build $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build "build/$preset" -j "$jobs"
done
