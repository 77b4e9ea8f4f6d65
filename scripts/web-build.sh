#!/bin/sh
# Builds teku for the browser into build-web/ (scripts/web-deps.sh first
# installs what that needs): the CP932 table from this machine's iconv,
# teku with the soft Extended backend, the JavaScript module, the page
# (build-web/site/) and the npm package (build-web/npm/), and
# build-web/teku-node, the program over the module.
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
out=$root/build-web
prefix=$out/deps/prefix
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
[ "$jobs" -le 6 ] || jobs=6
export NODE_PATH=/usr/share/nodejs

# ---- The CP932 table is written by a program of this machine, from its own
# iconv; the wasm build only compiles the table.
generator=$out/make_cp932_table
if [ ! -x "$generator" ] || [ tools/make_cp932_table.cc -nt "$generator" ]; then
  c++ -std=c++20 -O2 -o "$generator" tools/make_cp932_table.cc
fi

# ---- teku itself: the library with the soft Extended backend, the byte loops
# in WebAssembly's SIMD, no readline, no iconv; then the JavaScript around it
# (web/CMakeLists.txt).
# GMP and MPFR (scripts/web-deps.sh) only while teku still calls them.
functions=${TEKU_FUNCTIONS:-kernel}
mpfr_options=""
if [ "$functions" != kernel ] || ! grep -q '^#define TEKU_KERNEL_COMPLETE 1$' src/operations/functions.h; then
  mpfr_options="-DMPFR_INCLUDE_DIR=$prefix/include -DMPFR_LIBRARY=$prefix/lib/libmpfr.a -DGMP_LIBRARY=$prefix/lib/libgmp.a"
fi
emcmake cmake -S . -B "$out/wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTEKU_EXTENDED=soft \
  -DTEKU_READLINE=OFF -DTEKU_ICONV=OFF -DTEKU_CP932_GENERATOR="$generator" \
  -DTEKU_STATIC_RUNTIME=OFF -DTEKU_STARTUP_LAYOUT=OFF -DTEKU_BUILD_TESTS=OFF \
  -DTEKU_FUNCTIONS="$functions" $mpfr_options >"$out/configure.log" 2>&1 || { cat "$out/configure.log"; exit 1; }
ninja -C "$out/wasm" -j"$jobs" teku_web

rm -rf "$out/site" "$out/npm"
cp -R "$out/wasm/web/site" "$out/site"
cp -R "$out/wasm/web/npm" "$out/npm"
# teku's program over the module, for the differential fuzzer.
cat >"$out/teku-node" <<'SCRIPT'
#!/bin/sh
exec node "$(dirname "$0")/npm/bin/teku.mjs" "$@"
SCRIPT
chmod +x "$out/teku-node"
echo "web-build.sh: the page in $out/site, the npm package in $out/npm"
