#!/bin/sh
# Builds the Debian packages teku, libteku1 and libteku-dev
# (<name>_<version>-1_amd64.deb) into BUILD_DIR (build-deb by default):
# Release, stripped, MPFR, GMP and readline linked dynamically, with all of
# Debian's hardening flags. Prints the path of each package it made.
# Usage: scripts/package.sh [BUILD_DIR]
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$top/build-deb}
"$top/scripts/deps.sh" package
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -le 6 ] || jobs=6
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DTEKU_STATIC_RUNTIME=OFF -DTEKU_PACKAGE=ON -DTEKU_BUILD_TESTS=OFF >/dev/null
ninja -C "$dir" -j"$jobs" >/dev/null
# Packages of an earlier run go first, so that what is listed is what this
# run made.
rm -f "$dir"/*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$dir"/*.deb
