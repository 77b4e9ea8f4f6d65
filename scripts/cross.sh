#!/bin/sh
# Cross-builds teku for another CPU or system and runs its test suite on
# this machine under emulation: aarch64 Linux under qemu (user mode), 64-bit
# Windows under wine. Installs what it needs when missing: the cross
# compiler, the emulator, and the target's packages of MPFR, GMP, readline
# and GoogleTest (Debian multiarch); for Windows, mingw-w64, wine and
# msitools, GMP and MPFR built from Debian's sources (scripts/mingw-deps.sh)
# and GoogleTest from Debian's sources (googletest). Builds into
# build-<target>/.
#
#   scripts/cross.sh aarch64            build and run the whole suite
#   scripts/cross.sh aarch64 -R Golden  ctest's options after the target
#   scripts/cross.sh windows            teku.exe, teku.dll, the zip and the
#                                       MSI, and the suite under wine
#   scripts/cross.sh windows-soft       the same with the soft backend
#
# JOBS sets the parallel jobs of the build and of ctest (default: the
# number of cores, at most 6).
set -e
cpu=${1:-}
case "$cpu" in
  aarch64) triplet=aarch64-linux-gnu debian_arch=arm64 emulator=qemu-aarch64 ;;
  windows|windows-soft) ;;
  *) echo "usage: $0 aarch64|windows|windows-soft [ctest options]" >&2; exit 2 ;;
esac
shift
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
[ "$jobs" -le 6 ] || jobs=6
case "$cpu" in windows*) exec scripts/windows.sh "$cpu" "$@" ;; esac

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
apt_install() {
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq "$@" \
    </dev/null >/dev/null
}
missing() {
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || printf ' %s' "$p"
  done
}

host=$(missing "g++-$triplet" qemu-user cmake ninja-build)
target=$(missing "libmpfr-dev:$debian_arch" "libgmp-dev:$debian_arch" \
  "libreadline-dev:$debian_arch" "libgtest-dev:$debian_arch")
if [ -n "$host$target" ]; then
  echo "installing:$host$target" >&2
  if [ -n "$target" ] && ! dpkg --print-foreign-architectures | grep -qx "$debian_arch"; then
    $SUDO dpkg --add-architecture "$debian_arch"
  fi
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
  # shellcheck disable=SC2086  # the lists are words
  apt_install $host $target
fi
command -v "$emulator" >/dev/null || { echo "$0: no $emulator after installing qemu-user" >&2; exit 1; }

build=build-$cpu
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$(pwd)/cmake/$triplet.cmake"
ninja -C "$build" -j"$jobs"
# The suite as CMake lists it for a cross build: every test of teku's own
# code, each program started through the emulator (tests/CMakeLists.txt
# leaves out those of the build machine's tools).
cd "$build"
ctest --output-on-failure --no-tests=error -j"$jobs" "$@"
