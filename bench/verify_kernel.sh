#!/bin/sh
# Builds bench/verify_kernel.cc with the kernel's sources (phases counted)
# for one backend of Extended and runs it for each function.
#
#   bench/verify_kernel.sh [x87|soft [COUNT [SEED [THREADS [FUNCTIONS...]]]]]
#
# COUNT (arguments per function) defaults to 10000000. Set
# VERIFY_KERNEL_BREAK=N to leave N terms out of the exponential's series
# on purpose: the check must then report broken bounds.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
backend=${1:-x87}
count=${2:-10000000}
seed=${3:-20270103}
threads=${4:-4}
shift $(( $# < 4 ? $# : 4 ))
functions=${*:-exp ln log10 pow}
soft=0
[ "$backend" = soft ] && soft=1
out=${VERIFY_KERNEL_OUT:-$root/build-verify-kernel}
mkdir -p "$out"
"$root/bench/config_header.sh" "$out/config-$soft" "$soft"
bin=$out/verify_kernel_$backend
g++ -std=c++20 -O2 -Wall -Wextra -ffp-contract=off -fno-fast-math -pthread \
  -I"$out/config-$soft" -DTEKU_KERNEL_COUNT_PHASES=1 \
  -DTEKU_KERNEL_BREAK_BOUND=${VERIFY_KERNEL_BREAK:-0} \
  -I"$root/src" -I"$root/tests" \
  "$root/bench/verify_kernel.cc" "$root"/src/operations/kernel/exp_log.cc "$root"/src/operations/kernel/pow.cc \
  "$root"/src/operations/kernel/hyperbolic.cc "$root"/src/operations/kernel/inverse_hyperbolic.cc \
  "$root"/src/operations/kernel/binomial.cc \
  -o "$bin" -lmpfr -lgmp
status=0
for f in $functions; do
  "$bin" "$f" "$count" "$seed" "$threads" || status=1
done
exit $status
