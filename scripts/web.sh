#!/bin/sh
# Builds teku for the browser into build-web/: GMP and MPFR from Debian's own
# source packages compiled to WebAssembly while teku still needs them (once;
# kept in build-web/deps/),
# the CP932 table from this machine's iconv, teku with the soft Extended
# backend, the JavaScript module and the page (build-web/site/).
#
#   scripts/web.sh          build
#   scripts/web.sh test     build, then the byte-wise tests compiled for wasm,
#                           the node tests and the browser test
#
# Installs what is missing (emscripten, binaryen, node, chromium, and the
# npm packages of web/), as root or with sudo. Nothing is downloaded at run
# time, and nothing but Debian's and npm's packages at build time.
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
out=$root/build-web
deps=$out/deps
prefix=$deps/prefix
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -le 6 ] || jobs=6
mkdir -p "$out" "$deps"

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
packages="emscripten binaryen nodejs npm chromium fonts-ipafont-gothic dpkg-dev cmake ninja-build g++ googletest"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
# npm may come with a node of its own rather than Debian's package.
if command -v npm >/dev/null 2>&1; then missing=$(echo "$missing" | sed 's/ npm//; s/ nodejs//'); fi
if [ -n "$(echo $missing)" ]; then
  echo "installing:$missing" >&2
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq $missing </dev/null >/dev/null
fi
# Debian's emscripten finds its JavaScript tools among Debian's node modules.
export NODE_PATH=/usr/share/nodejs

# ---- GMP and MPFR for wasm32, only while teku still calls MPFR at run time
# (src/operations/functions.h: TEKU_KERNEL_COMPLETE, or TEKU_FUNCTIONS=mpfr
# in the environment), from Debian's source packages, fetched with a private
# apt setup (a deb-src line for the registry this machine already uses), so
# that the system's own apt configuration is left as it is. apt checks every
# file against the signed index.
functions=${TEKU_FUNCTIONS:-kernel}
need_mpfr=1
if [ "$functions" = kernel ] && grep -q '^#define TEKU_KERNEL_COMPLETE 1$' src/operations/functions.h; then
  need_mpfr=0
fi
if [ "$need_mpfr" = 1 ] && [ ! -f "$prefix/lib/libmpfr.a" ]; then
  apt_dir=$deps/apt
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  uri=$(grep -h -m1 -E '^(URIs:|deb )' /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null |
    sed -E 's/^URIs:[[:space:]]*//; s/^deb[[:space:]]+(\[[^]]*\][[:space:]]+)?//; s/[[:space:]].*//' | head -n 1)
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  echo "deb-src $uri $suite main" >"$apt_dir/sources.list"
  apt_opts="-o Dir::Etc::sourcelist=$apt_dir/sources.list -o Dir::Etc::sourceparts=- \
    -o Dir::State::Lists=$apt_dir/lists -o Dir::Cache=$apt_dir/cache -o APT::Sandbox::User=root"
  # shellcheck disable=SC2086
  apt-get $apt_opts update -qq
  src=$deps/src
  rm -rf "$src"
  mkdir -p "$src"
  # shellcheck disable=SC2086
  (cd "$src" && apt-get $apt_opts source -qq gmp mpfr4 >/dev/null)
  gmp=$(find "$src" -maxdepth 1 -type d -name 'gmp-*' | head -n 1)
  mpfr=$(find "$src" -maxdepth 1 -type d -name 'mpfr4-*' | head -n 1)
  # Debian's GMP source comes without its manual (removed for its licence):
  # an empty doc/Makefile.in stands in for the folder configure expects.
  mkdir -p "$gmp/doc"
  printf 'all install install-exec install-data check clean distclean uninstall installdirs:\n\t@:\n' \
    >"$gmp/doc/Makefile.in"
  (cd "$gmp" && emconfigure ./configure --host=none --disable-assembly --disable-shared \
    --enable-static --prefix="$prefix" CFLAGS=-O2 >"$deps/gmp.log" 2>&1 &&
    emmake make -j"$jobs" >>"$deps/gmp.log" 2>&1 && emmake make install >>"$deps/gmp.log" 2>&1) ||
    { tail -n 30 "$deps/gmp.log"; exit 1; }
  (cd "$mpfr" && emconfigure ./configure --host=none --disable-shared --enable-static \
    --with-gmp="$prefix" --prefix="$prefix" CFLAGS=-O2 >"$deps/mpfr.log" 2>&1 &&
    emmake make -j"$jobs" >>"$deps/mpfr.log" 2>&1 && emmake make install >>"$deps/mpfr.log" 2>&1) ||
    { tail -n 30 "$deps/mpfr.log"; exit 1; }
  rm -rf "$src"
fi
mpfr_options=""
if [ "$need_mpfr" = 1 ]; then
  echo "web.sh: GMP and MPFR for wasm32 in $prefix"
  mpfr_options="-DMPFR_INCLUDE_DIR=$prefix/include -DMPFR_LIBRARY=$prefix/lib/libmpfr.a -DGMP_LIBRARY=$prefix/lib/libgmp.a"
else
  echo "web.sh: teku's own functions, no GMP or MPFR"
fi

# ---- The CP932 table is written by a program of this machine, from its own
# iconv; the wasm build only compiles the table.
generator=$out/make_cp932_table
if [ ! -x "$generator" ] || [ tools/make_cp932_table.cc -nt "$generator" ]; then
  c++ -std=c++20 -O2 -o "$generator" tools/make_cp932_table.cc
fi

# ---- teku itself: the library with the soft Extended backend, the byte loops
# in WebAssembly's SIMD, no readline, no iconv.
emcmake cmake -S . -B "$out/wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTEKU_EXTENDED=soft \
  -DTEKU_READLINE=OFF -DTEKU_ICONV=OFF -DTEKU_CP932_GENERATOR="$generator" \
  -DTEKU_STATIC_RUNTIME=OFF -DTEKU_STARTUP_LAYOUT=OFF -DTEKU_BUILD_TESTS=OFF \
  -DTEKU_FUNCTIONS="$functions" $mpfr_options >"$out/configure.log" 2>&1 || { cat "$out/configure.log"; exit 1; }
ninja -C "$out/wasm" -j"$jobs" teku_wasm_es teku_wasm_single

# ---- The JavaScript: the ES module (teku.mjs over teku-wasm.mjs and its
# .wasm) and the page's classic script (teku.js, the wasm inside it, which a
# page opened from a file can load).
site=$out/site
rm -rf "$site"
mkdir -p "$site"
cp "$out/wasm/web/teku-wasm.wasm" "$site/"
# Emscripten's ES module reads its .wasm in node with require and __dirname,
# which an ES module does not have: they are made from import.meta.url, in
# node only.
{
  echo "const tekuInNode = typeof process == 'object' && typeof process.versions == 'object' && !!process.versions.node;"
  echo "const require = tekuInNode ? (await import('node:module')).createRequire(import.meta.url) : undefined;"
  echo "const __dirname = tekuInNode ? require('node:path').dirname(require('node:url').fileURLToPath(import.meta.url)) : '';"
  cat "$out/wasm/web/teku-wasm.mjs"
} >"$site/teku-wasm.mjs"
{
  echo "// teku as an ES module: import { evaluate, Conversation } from './teku.mjs'."
  echo "import createTekuWasm from './teku-wasm.mjs';"
  cat web/teku-api.js
  echo "// The .wasm lies beside this file: a path in node, an address in a browser."
  echo "const inNode = typeof process == 'object' && typeof process.versions == 'object' && !!process.versions.node;"
  echo "const locateFile = (name) => inNode ? decodeURIComponent(new URL(name, import.meta.url).pathname) : new URL(name, import.meta.url).href;"
  echo "const teku = makeTeku(await createTekuWasm({ locateFile }));"
  echo "export const { evaluate, evaluateWithReport, Conversation, Report, complete, version } = teku;"
  echo "export default teku;"
} >"$site/teku.mjs"
{
  echo "// teku for a page's classic script: globalThis.tekuReady resolves to the module."
  cat "$out/wasm/web/teku-single.js"
  cat web/teku-api.js
  echo "globalThis.tekuReady = createTekuWasm().then(makeTeku);"
} >"$site/teku.js"
cp web/index.html web/style.css web/app.js "$site/"
cp web/package.json "$site/package.json"
cp web/teku-cli.mjs "$out/teku-cli.mjs"
# teku's program over the module, for the differential fuzzer: node cannot
# read an argument's bytes as they are, so the first argument goes over on
# standard input.
cat >"$out/teku-node" <<'SCRIPT'
#!/bin/sh
here=$(dirname "$0")
if [ $# -gt 0 ]; then
  printf '%s' "$1" | node --no-experimental-fetch "$here/teku-cli.mjs" --argument
  exit
fi
exec node --no-experimental-fetch "$here/teku-cli.mjs"
SCRIPT
chmod +x "$out/teku-node"
echo "web.sh: the page and the module in $site"

if [ "${1:-}" = "test" ]; then
  if [ ! -d web/node_modules/puppeteer-core ]; then
    (cd web && npm ci --no-audit --no-fund --loglevel=error)
  fi
  # The byte-wise tests' SIMD128 form against their integer form and their
  # meaning, compiled for WebAssembly with GoogleTest's own sources.
  # GoogleTest is compiled once and kept beside GMP and MPFR.
  gtest=/usr/src/googletest/googletest
  mkdir -p "$out/tests" "$deps/gtest"
  for unit in gtest-all gtest_main; do
    [ -f "$deps/gtest/$unit.o" ] ||
      em++ -O2 -std=c++20 -I"$gtest/include" -I"$gtest" -c "$gtest/src/$unit.cc" -o "$deps/gtest/$unit.o"
  done
  em++ -O2 -std=c++20 -msimd128 -Isrc -I"$gtest/include" "$deps/gtest/gtest-all.o" "$deps/gtest/gtest_main.o" \
    tests/input/simd_test.cc src/input/simd.cc -o "$out/tests/simd_test.js"
  node --no-experimental-fetch "$out/tests/simd_test.js"
  (cd web && node --no-experimental-fetch --test test/)
  node web/browser_test.mjs "$site" "$out"
fi
