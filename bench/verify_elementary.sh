#!/bin/sh
# Builds bench/verify_elementary.cc against a build's libraries of the floors it needs and runs
# it for exp, ln, sin, cos and atan in parallel (one process each).
#
#   bench/verify_elementary.sh [BUILD_DIR [COUNT [SEED]]]
#
# BUILD_DIR defaults to build-fast (configured with cmake and built with
# ninja beforehand); COUNT (arguments per function) to 10000000.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-fast}
count=${2:-10000000}
seed=${3:-20240601}
out=$build/verify_elementary
g++ -std=c++20 -O2 -Wall -Wextra -ffp-contract=off -fno-fast-math -I"$root/src" \
  "$root/bench/verify_elementary.cc" -o "$out" "$build/libteku_operations.a" "$build/libteku_values.a" "$build/libteku_text.a" -lmpfr -lgmp
status=0
pids=
for f in exp ln sin cos atan; do
  "$out" "$f" "$count" "$seed" > "$build/verify_$f.log" 2>&1 &
  pids="$pids $!"
done
for p in $pids; do
  wait "$p" || status=1
done
for f in exp ln sin cos atan; do
  cat "$build/verify_$f.log"
done
exit $status
