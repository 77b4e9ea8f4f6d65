#!/bin/sh
# teku for 64-bit Windows, cross-built with Debian's mingw-w64 and tested
# under wine (scripts/cross.sh windows calls this):
#
#   scripts/windows.sh windows        build-windows/: teku.exe (x87 backend),
#                                     teku.dll, the zip and the MSI, and the
#                                     suite under wine
#   scripts/windows.sh windows-soft   build-windows-soft/: the same with the
#                                     soft backend (what an MSVC build, with no
#                                     80-bit long double, would use)
#   ... [ctest options]               after the target, for ctest
#
# Installs what is missing (mingw-w64 for x86-64, wine, msitools, wixl, zip, m4,
# googletest, the ja_JP.UTF-8 locale that gives wine code page 932), builds
# GoogleTest, and GMP and MPFR for the tests' judges of teku's functions
# (teku.exe and teku.dll hold neither), for mingw into a cache folder
# outside the tree (scripts/mingw-deps.sh), and the CP932 table's generator
# for this machine. Static, no readline, no iconv.
#
# TEKU_WINDOWS_MPFR=0 leaves GMP and MPFR out (for a build of teku alone,
# whose tests then lack their judges). JOBS sets the parallel jobs.
set -e
target=${1:-windows}
shift || true
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
[ "$jobs" -le 6 ] || jobs=6
export JOBS=$jobs
case "$target" in
  windows) build=build-windows extended=x87 ;;
  windows-soft) build=build-windows-soft extended=soft ;;
  *) echo "usage: $0 windows|windows-soft [ctest options]" >&2; exit 2 ;;
esac

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
packages="g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev wine wine64 msitools wixl zip unzip m4 googletest cmake ninja-build g++ python3 locales groff-base tmux"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "installing:$missing" >&2
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq $missing \
    </dev/null >/dev/null
fi
# Wine takes code page 932 from a Japanese Unix locale, which must exist.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
  $SUDO localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi

pieces=gtest
[ "${TEKU_WINDOWS_MPFR:-1}" = 0 ] || pieces="mpfr gtest"
# shellcheck disable=SC2086
prefix=$(scripts/mingw-deps.sh $pieces | tail -n 1)
mpfr_args=""
if [ "${TEKU_WINDOWS_MPFR:-1}" != 0 ]; then
  mpfr_args="-DMPFR_INCLUDE_DIR=$prefix/include -DMPFR_LIBRARY=$prefix/lib/libmpfr.a -DGMP_LIBRARY=$prefix/lib/libgmp.a"
fi

mkdir -p "$build"
generator=$build/make_cp932_table
if [ ! -x "$generator" ] || [ tools/make_cp932_table.cc -nt "$generator" ]; then
  c++ -std=c++20 -O2 -o "$generator" tools/make_cp932_table.cc
fi

# One wine prefix for the build's tests, made once (its first start takes
# seconds).
export WINEPREFIX="$root/$build/wine" WINEDEBUG=-all
[ -f "$WINEPREFIX/system.reg" ] || wine wineboot -i >/dev/null 2>&1 || true

# shellcheck disable=SC2086
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/x86_64-w64-mingw32.cmake" -DTEKU_EXTENDED=$extended \
  -DTEKU_READLINE=OFF -DTEKU_ICONV=OFF -DTEKU_CP932_GENERATOR="$root/$generator" \
  -DTEKU_STARTUP_LAYOUT=OFF -DGTest_DIR="$prefix/lib/cmake/GTest" $mpfr_args
ninja -C "$build" -j"$jobs"
# teku.exe as a command of this machine, for fuzz/differential.py and
# bench/: started under wine the way the Linux program is started
# (tests/windows/wine_teku.py).
cat >"$build/teku-wine" <<SCRIPT
#!/bin/sh
WINEPREFIX="\${WINEPREFIX:-$WINEPREFIX}" WINEDEBUG=-all PYTHONCOERCECLOCALE=0 \\
  exec /usr/bin/python3 "$root/tests/windows/wine_teku.py" "$root/$build/teku.exe" "\$@"
SCRIPT
chmod +x "$build/teku-wine"
cd "$build"
ctest --output-on-failure --no-tests=error -j"$jobs" "$@"
