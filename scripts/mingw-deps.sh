#!/bin/sh
# Builds GMP and MPFR for 64-bit Windows (mingw-w64) from Debian's own source
# packages, static, into a cache folder outside the source tree, and prints
# the prefix. Debian packages no mingw GMP or MPFR; the sources come with a
# private apt setup (a deb-src line for the registry this machine already
# uses), so the system's own apt configuration is left as it is, and apt
# checks every file against the signed index.
#
#   scripts/mingw-deps.sh            build once (kept), print the prefix
#
# TEKU_MINGW_DEPS names the cache folder (default: ~/.cache/teku-mingw);
# JOBS the parallel jobs.
set -e
cache=${TEKU_MINGW_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/teku-mingw}
prefix=$cache/prefix
host=x86_64-w64-mingw32
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
root=$(cd "$(dirname "$0")/.." && pwd)
want_mpfr=no want_gtest=no
for piece in "$@"; do
  case "$piece" in
    mpfr) want_mpfr=yes ;;
    gtest) want_gtest=yes ;;
    *) echo "usage: $0 [mpfr] [gtest]" >&2; exit 2 ;;
  esac
done
mkdir -p "$cache"

if [ $want_gtest = yes ] && [ ! -f "$prefix/lib/libgtest.a" ]; then
  rm -rf "$cache/gtest-build"
  cmake -S /usr/src/googletest -B "$cache/gtest-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/x86_64-w64-mingw32.cmake" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_GMOCK=ON >"$cache/gtest.log" 2>&1 &&
    ninja -C "$cache/gtest-build" -j"$jobs" install >>"$cache/gtest.log" 2>&1 ||
    { tail -n 30 "$cache/gtest.log" >&2; exit 1; }
  rm -rf "$cache/gtest-build"
fi
# The stamp marks an MPFR built thread-safe; a cache made before without it
# is built again.
stamp=$prefix/lib/mpfr-thread-safe
if [ $want_mpfr = no ] || { [ -f "$prefix/lib/libmpfr.a" ] && [ -f "$prefix/lib/libgmp.a" ] && [ -f "$stamp" ]; }; then
  echo "$prefix"
  exit 0
fi
apt_dir=$cache/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
uri=$(grep -h -m1 -E '^(URIs:|deb )' /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null |
  sed -E 's/^URIs:[[:space:]]*//; s/^deb[[:space:]]+(\[[^]]*\][[:space:]]+)?//; s/[[:space:]].*//' | head -n 1)
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
echo "deb-src $uri $suite main" >"$apt_dir/sources.list"
apt_opts="-o Dir::Etc::sourcelist=$apt_dir/sources.list -o Dir::Etc::sourceparts=- \
  -o Dir::State::Lists=$apt_dir/lists -o Dir::Cache=$apt_dir/cache -o APT::Sandbox::User=root"
# shellcheck disable=SC2086
apt-get $apt_opts update -qq >&2
src=$cache/src
rm -rf "$src"
mkdir -p "$src"
# shellcheck disable=SC2086
(cd "$src" && apt-get $apt_opts source -qq gmp mpfr4 >/dev/null 2>&1)
gmp=$(find "$src" -maxdepth 1 -type d -name 'gmp-*' | head -n 1)
mpfr=$(find "$src" -maxdepth 1 -type d -name 'mpfr4-*' | head -n 1)
# Debian's GMP source comes without its manual (removed for its licence):
# an empty doc/Makefile.in stands in for the folder configure expects.
mkdir -p "$gmp/doc"
printf 'all install install-exec install-data check clean distclean uninstall installdirs:\n\t@:\n' \
  >"$gmp/doc/Makefile.in"
(cd "$gmp" && ./configure --host=$host --disable-shared --enable-static --prefix="$prefix" \
  CFLAGS=-O2 >"$cache/gmp.log" 2>&1 && make -j"$jobs" >>"$cache/gmp.log" 2>&1 &&
  make install >>"$cache/gmp.log" 2>&1) || { tail -n 30 "$cache/gmp.log" >&2; exit 1; }
# Thread-safe, as every native MPFR is: its flags, exponent range and
# caches are then each thread's own. Cross-compiling, configure cannot run
# its test of thread-local storage and would leave it out unless asked;
# mingw-w64's GCC has it. The tests evaluate on many threads at once.
(cd "$mpfr" && ./configure --host=$host --disable-shared --enable-static --enable-thread-safe \
  --with-gmp="$prefix" --prefix="$prefix" CFLAGS=-O2 >"$cache/mpfr.log" 2>&1 &&
  make -j"$jobs" >>"$cache/mpfr.log" 2>&1 &&
  make install >>"$cache/mpfr.log" 2>&1) || { tail -n 30 "$cache/mpfr.log" >&2; exit 1; }
grep -q -- '-DMPFR_USE_THREAD_SAFE=1' "$mpfr/Makefile" || { echo "$0: MPFR was not built thread-safe" >&2; exit 1; }
touch "$stamp"
rm -rf "$src"
echo "$prefix"
