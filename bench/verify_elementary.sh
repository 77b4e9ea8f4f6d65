#!/bin/sh
# Builds bench/verify_elementary.cc against a build's libteku_core.a and runs
# it for each function in parallel (one process each): exp, ln, sin, cos,
# atan, the decimal conversion and the exact mean, as the build computes
# them (teku's own kernel or MPFR, -DTEKU_FUNCTIONS), each against MPFR
# alone. The backend of Extended is the build's: a build with
# -DTEKU_EXTENDED=soft checks the soft one.
#
#   bench/verify_elementary.sh [BUILD_DIR [COUNT [SEED [FUNCTIONS...]]]]
#
# BUILD_DIR defaults to build-fast (configured with cmake and built with
# ninja beforehand); COUNT (arguments per function) to 10000000.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-fast}
count=${2:-10000000}
seed=${3:-20240601}
shift $(( $# < 3 ? $# : 3 ))
functions=${*:-exp ln sin cos atan decimal mean}
soft=$(grep -q 'TEKU_EXTENDED:STRING=soft' "$build/CMakeCache.txt" && echo 1 || echo 0)
mpfr=$(grep -q 'TEKU_FUNCTIONS:STRING=mpfr' "$build/CMakeCache.txt" && echo 1 || echo 0)
out=$build/verify_elementary
g++ -std=c++20 -O2 -Wall -Wextra -ffp-contract=off -fno-fast-math -I"$root/src" \
  -DTEKU_EXTENDED_SOFT="$soft" -DTEKU_FUNCTIONS_MPFR="$mpfr" \
  "$root/bench/verify_elementary.cc" -o "$out" "$build/libteku_core.a" -lmpfr -lgmp
status=0
pids=
for f in $functions; do
  "$out" "$f" "$count" "$seed" > "$build/verify_$f.log" 2>&1 &
  pids="$pids $!"
done
for p in $pids; do
  wait "$p" || status=1
done
for f in $functions; do
  cat "$build/verify_$f.log"
done
exit $status
