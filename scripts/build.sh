#!/bin/sh
# Installs what building teku needs, when missing, and builds teku into
# build/. (The tests are built too once GoogleTest is there: scripts/test.sh
# installs it.)
set -e
cd "$(dirname "$0")/.."
scripts/deps.sh build
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -le 6 ] || jobs=6
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build -j"$jobs"
