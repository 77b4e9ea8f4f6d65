#!/bin/sh
# What the browser build needs, installed when missing: Debian's emscripten,
# binaryen, node, chromium and a Japanese font (as root or with sudo); GMP
# and MPFR compiled to WebAssembly from Debian's own source packages (once,
# kept in build-web/deps/prefix); with "test", the npm packages of web/
# (puppeteer-core, esbuild) too. Nothing but Debian's and npm's packages is
# downloaded.
#
#   scripts/web-deps.sh [build|test]
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
deps=$root/build-web/deps
prefix=$deps/prefix
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
[ "$jobs" -le 6 ] || jobs=6
mkdir -p "$deps"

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
if [ "$need_mpfr" = 1 ]; then
  echo "web-deps.sh: GMP and MPFR for wasm32 in $prefix"
else
  echo "web-deps.sh: teku's own functions, no GMP or MPFR"
fi

# ---- The tests' npm packages, as web/package-lock.json pins them.
if [ "${1:-build}" = "test" ]; then
  if [ ! -d web/node_modules/puppeteer-core ] || [ ! -d web/node_modules/esbuild ] ||
      [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
    (cd web && npm ci --no-audit --no-fund --loglevel=error)
  fi
  echo "web-deps.sh: the tests' npm packages in web/node_modules"
fi
