#!/bin/sh
# Every function of teku's kernel on one stream of arguments per function
# (see bench/kernel_hash.cc) from four builds: x87 and soft here, each
# result also compared with MPFR; aarch64 under qemu-aarch64 and wasm in
# node, which must give the same hashes.
#
#   bench/kernel_hash.sh [COUNT [SEED [FUNCTION...]]]
#
# COUNT (arguments per function) defaults to 1000000; the functions to all
# of them (sin cos tan sec csc cot atan asin acos arcsec arccsc exp ln log10
# pow sinh cosh tanh coth sech csch asinh acosh atanh asech acsch acoth root
# logbase binomial decimal mean). The four builds run side by side, one
# process each, or one after the other with KERNEL_HASH_SERIAL=1. A build
# whose tools are missing (aarch64-linux-gnu-g++ and qemu-aarch64, em++ and
# node) is left out and said so. Exit status 0 when every result agrees
# with MPFR and every hash with the x87 build's.
#
# A fault on purpose, to see the check find it: KERNEL_HASH_FAULT=BACKEND
# (x87, soft, aarch64 or wasm) builds that one with KERNEL_HASH_FAULT_FLAGS,
# by default -DKERNEL_HASH_FLIP=1 (in every 65536 results of a function
# one normal result one unit in the last place off); -DTEKU_KERNEL_BREAK_TRIG=1 breaks the
# trigonometric fast phase's bound instead.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
count=${1:-1000000}
seed=${2:-20270103}
shift $(( $# < 2 ? $# : 2 ))
functions=$*
out=${KERNEL_HASH_OUT:-$root/build-kernel-hash}
fault=${KERNEL_HASH_FAULT:-none}
fault_flags=${KERNEL_HASH_FAULT_FLAGS:--DKERNEL_HASH_FLIP=1}
mkdir -p "$out"
for soft in 0 1; do "$root/bench/config_header.sh" "$out/config-$soft" "$soft"; done
k=$root/src/operations/kernel
sources="$root/bench/kernel_hash.cc $k/trig.cc $k/atan.cc $k/exp_log.cc $k/pow.cc $k/hyperbolic.cc
  $k/inverse_hyperbolic.cc $k/binomial.cc $k/decimal.cc $k/exact_sum.cc $root/src/values/value_stack.cc
  $root/src/values/slab_heap.cc"
flags="-std=c++20 -O2 -Wall -Wextra -ffp-contract=off -fno-fast-math -I$root/src -I$root/tests"
flip_flag() { if [ "$fault" = "$1" ]; then echo "$fault_flags"; fi; }
status=0
pids=
# run NAME COMMAND...: the hashes of one platform into hashes_NAME.txt.
run() {
  name=$1
  shift
  if [ "${KERNEL_HASH_SERIAL:-0}" = 1 ]; then
    "$@" > "$out/hashes_$name.txt" || status=1
  else
    "$@" > "$out/hashes_$name.txt" &
    pids="$pids $!"
  fi
}
# $flags, $sources and the fault's flags are lists of words.
# shellcheck disable=SC2086,SC2046
{
  g++ $flags -I"$out/config-0" -DKERNEL_HASH_CHECK=1 $(flip_flag x87) $sources -o "$out/kernel_hash_x87" -lmpfr -lgmp
  g++ $flags -I"$out/config-1" -DKERNEL_HASH_CHECK=1 $(flip_flag soft) $sources -o "$out/kernel_hash_soft" -lmpfr -lgmp
}
platforms="x87 soft"
# shellcheck disable=SC2086
run x87 "$out/kernel_hash_x87" "$count" "$seed" $functions
# shellcheck disable=SC2086
run soft "$out/kernel_hash_soft" "$count" "$seed" $functions
if command -v aarch64-linux-gnu-g++ >/dev/null 2>&1 && command -v qemu-aarch64 >/dev/null 2>&1; then
  # shellcheck disable=SC2086,SC2046
  aarch64-linux-gnu-g++ $flags -I"$out/config-1" $(flip_flag aarch64) -static $sources -o "$out/kernel_hash_aarch64"
  # shellcheck disable=SC2086
  run aarch64 qemu-aarch64 "$out/kernel_hash_aarch64" "$count" "$seed" $functions
  platforms="$platforms aarch64"
else
  echo "aarch64: left out (no aarch64-linux-gnu-g++ or qemu-aarch64)"
fi
if command -v em++ >/dev/null 2>&1 && command -v node >/dev/null 2>&1; then
  # Debian's emscripten finds its JavaScript tools among Debian's node modules.
  # shellcheck disable=SC2086,SC2046
  NODE_PATH=${NODE_PATH:-/usr/share/nodejs} em++ $flags -I"$out/config-1" $(flip_flag wasm) -sALLOW_MEMORY_GROWTH=1 \
    $sources -o "$out/kernel_hash_wasm.js"
  # shellcheck disable=SC2086
  run wasm node --no-experimental-fetch "$out/kernel_hash_wasm.js" "$count" "$seed" $functions
  platforms="$platforms wasm"
else
  echo "wasm: left out (no em++ or node)"
fi
for p in $pids; do wait "$p" || status=1; done
cat "$out/hashes_x87.txt" "$out/hashes_soft.txt"
# The hashes alone (not the differences from MPFR, said above).
hashes() { grep ' hash ' "$out/hashes_$1.txt" | sed 's/  differences.*//' > "$out/hashes_$1.plain" || true; }
hashes x87
for p in $platforms; do
  [ "$p" = x87 ] && continue
  hashes "$p"
  if cmp -s "$out/hashes_x87.plain" "$out/hashes_$p.plain"; then
    echo "$p: the same hashes as x87"
  else
    echo "$p: HASHES DIFFER"; diff "$out/hashes_x87.plain" "$out/hashes_$p.plain" || true; status=1
  fi
done
exit $status
