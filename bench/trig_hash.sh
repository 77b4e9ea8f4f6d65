#!/bin/sh
# The trigonometric kernel's results on one stream of arguments from four
# builds (x87 and soft here, each result also compared with MPFR; aarch64
# under qemu-aarch64 and wasm in node, which must give the same hashes):
# bench/kernel_hash.sh for the trigonometric functions alone, on the
# streams this check always drew.
#
#   bench/trig_hash.sh [COUNT [SEED]]
#
# COUNT (arguments per function) defaults to 1000000. Exit status 0 when
# every result agrees with MPFR and every hash with the x87 build's.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
KERNEL_HASH_OUT=${TRIG_HASH_OUT:-$root/build-trig-hash}
export KERNEL_HASH_OUT
exec "$root/bench/kernel_hash.sh" "${1:-1000000}" "${2:-20270103}" sin cos tan sec csc cot atan asin acos arcsec arccsc
