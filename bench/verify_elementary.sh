#!/bin/sh
# Builds bench/verify_elementary.cc against a build's libraries of the
# floors it needs and runs it for each function in parallel (one process
# each): exp, ln, sin, cos, atan, the decimal conversion and the exact mean,
# as the build computes them (teku's own kernel or MPFR, -DTEKU_FUNCTIONS),
# each against MPFR alone. The backend of Extended is the build's (its
# teku_config.h): a build with -DTEKU_EXTENDED=soft checks the soft one.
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
# The MPFR path outside teku, where the build has one for the judges.
judge=
[ -f "$build/libteku_mpfr_judge.a" ] && judge="$build/libteku_mpfr_judge.a"
out=$build/verify_elementary
g++ -std=c++20 -O2 -Wall -Wextra -ffp-contract=off -fno-fast-math -I"$root/src" \
  -I"$build/generated" "$root/bench/verify_elementary.cc" -o "$out" \
  "$build/libteku_operations.a" "$build/libteku_values.a" "$build/libteku_text.a" $judge -lmpfr -lgmp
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
