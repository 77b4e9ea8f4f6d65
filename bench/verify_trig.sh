#!/bin/sh
# Builds bench/verify_trig.cc with the trigonometric kernel's sources
# (phases counted) for one backend of Extended and runs it for each
# function.
#
#   bench/verify_trig.sh [x87|soft [COUNT [SEED [THREADS [FUNCTIONS...]]]]]
#
# COUNT (arguments per function) defaults to 10000000; FUNCTIONS to all
# eleven (sin cos tan sec csc cot atan asin acos arcsec arccsc). Set
# VERIFY_TRIG_BREAK=1 to drop three terms of the fast phase's series on
# purpose: the check must then report differences and broken bounds.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
backend=${1:-x87}
count=${2:-10000000}
seed=${3:-20270103}
threads=${4:-4}
shift $(( $# < 4 ? $# : 4 ))
functions=${*:-all}
soft=0
[ "$backend" = soft ] && soft=1
out=${VERIFY_TRIG_OUT:-$root/build-verify-trig}
mkdir -p "$out"
"$root/bench/config_header.sh" "$out/config-$soft" "$soft"
bin=$out/verify_trig_$backend
g++ -std=c++20 -O2 -Wall -Wextra -ffp-contract=off -fno-fast-math -pthread \
  -I"$out/config-$soft" -DTEKU_KERNEL_COUNT_PHASES=1 \
  -DTEKU_KERNEL_BREAK_TRIG=${VERIFY_TRIG_BREAK:-0} \
  -I"$root/src" -I"$root/tests" \
  "$root/bench/verify_trig.cc" "$root"/src/operations/kernel/trig.cc "$root"/src/operations/kernel/atan.cc \
  -o "$bin" -lmpfr -lgmp
status=0
for f in $functions; do
  "$bin" "$f" "$count" "$seed" "$threads" || status=1
done
exit $status
