#!/bin/sh
# The tests of the browser build (after scripts/web-deps.sh test and
# scripts/web-build.sh): the byte-wise tests compiled for wasm, the module's
# tests in node (with the golden cases through it), the npm package packed,
# installed into a fresh project and run, and the page in headless Chromium.
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
out=$root/build-web
deps=$out/deps
export NODE_PATH=/usr/share/nodejs

# The byte-wise tests' SIMD128 form against their integer form and their
# meaning, compiled for WebAssembly with GoogleTest's own sources.
# GoogleTest is compiled once and kept beside GMP and MPFR. The wasm is
# inside the script, which node then runs with no fetch.
gtest=/usr/src/googletest/googletest
mkdir -p "$out/tests" "$deps/gtest"
for unit in gtest-all gtest_main; do
  [ -f "$deps/gtest/$unit.o" ] ||
    em++ -O2 -std=c++20 -I"$gtest/include" -I"$gtest" -c "$gtest/src/$unit.cc" -o "$deps/gtest/$unit.o"
done
em++ -O2 -std=c++20 -msimd128 -Isrc -I"$out/wasm/generated" -I"$gtest/include" "$deps/gtest/gtest-all.o" "$deps/gtest/gtest_main.o" \
  -sSINGLE_FILE=1 tests/input/simd_test.cc src/input/simd.cc -o "$out/tests/simd_test.js"
node "$out/tests/simd_test.js"
(cd web && node --test test/)
node web/browser_test.mjs "$out/site" "$out"
