#!/bin/sh
# The trigonometric kernel's results on one stream of arguments (see
# bench/trig_hash.cc) from four builds: x87 and soft here, each result also
# compared with MPFR; aarch64 under qemu-aarch64 and wasm in node, which
# must give the same hashes.
#
#   bench/trig_hash.sh [COUNT [SEED]]
#
# COUNT (arguments per function) defaults to 1000000. A build whose tools
# are missing (aarch64-linux-gnu-g++ and qemu-aarch64, em++ and node) is
# left out and said so. Exit status 0 when every result agrees with MPFR
# and every hash with the x87 build's.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
count=${1:-1000000}
seed=${2:-20270103}
out=${TRIG_HASH_OUT:-$root/build-trig-hash}
mkdir -p "$out"
for soft in 0 1; do "$root/bench/config_header.sh" "$out/config-$soft" "$soft"; done
sources="$root/bench/trig_hash.cc $root/src/operations/kernel/trig.cc $root/src/operations/kernel/atan.cc"
flags="-std=c++20 -O2 -Wall -Wextra -ffp-contract=off -fno-fast-math -I$root/src -I$root/tests"
status=0
for soft in 0 1; do
  # shellcheck disable=SC2086
  g++ $flags -I"$out/config-$soft" -DTEKU_TRIG_HASH_CHECK=1 $sources -o "$out/trig_hash_$soft" -lmpfr -lgmp
  "$out/trig_hash_$soft" "$count" "$seed" > "$out/hashes_$soft.txt" || status=1
done
sed 's/  differences.*//' "$out/hashes_0.txt" > "$out/expected.txt"
compare() {
  if cmp -s "$out/expected.txt" "$out/hashes_$1.txt"; then
    echo "$1: the same hashes as x87"
  else
    echo "$1: HASHES DIFFER"; diff "$out/expected.txt" "$out/hashes_$1.txt" || true; status=1
  fi
}
cat "$out/hashes_0.txt" "$out/hashes_1.txt"
sed 's/  differences.*//' "$out/hashes_1.txt" > "$out/hashes_soft.txt"
compare soft
if command -v aarch64-linux-gnu-g++ >/dev/null 2>&1 && command -v qemu-aarch64 >/dev/null 2>&1; then
  # shellcheck disable=SC2086
  aarch64-linux-gnu-g++ $flags -I"$out/config-1" -static $sources -o "$out/trig_hash_aarch64"
  qemu-aarch64 "$out/trig_hash_aarch64" "$count" "$seed" > "$out/hashes_aarch64.txt"
  compare aarch64
else
  echo "aarch64: left out (no aarch64-linux-gnu-g++ or qemu-aarch64)"
fi
if command -v em++ >/dev/null 2>&1 && command -v node >/dev/null 2>&1; then
  # Debian's emscripten finds its JavaScript tools among Debian's node modules.
  # shellcheck disable=SC2086
  NODE_PATH=${NODE_PATH:-/usr/share/nodejs} em++ $flags -I"$out/config-1" $sources -o "$out/trig_hash_wasm.js"
  node --no-experimental-fetch "$out/trig_hash_wasm.js" "$count" "$seed" > "$out/hashes_wasm.txt"
  compare wasm
else
  echo "wasm: left out (no em++ or node)"
fi
exit $status
