#!/bin/sh
# Installs the Debian packages a stage needs, when missing.
# Usage: scripts/deps.sh [build|package|test]
#   build    what building teku needs (the default)
#   package  that, and what making the Debian package needs
#   test     all of that, and the tools the test suite uses
set -e
# scripts/test.sh installs the test set, the largest, once and sets this for
# its stages, whose scripts (fuzz/run.sh, scripts/package.sh) call this too.
[ -z "${TEKU_DEPS_INSTALLED:-}" ] || exit 0
build="cmake ninja-build g++ libmpfr-dev libgmp-dev libreadline-dev"
package="$build dpkg-dev file"
test="$package libgtest-dev clang libclang-rt-14-dev mandoc groff-base man-db tmux lintian
  pkg-config python3-dev python3-venv python3-pip python3-setuptools pybind11-dev python3-pybind11
  python3-pytest locales libc-l10n"
case "${1:-build}" in
  build) packages=$build ;;
  package) packages=$package ;;
  test) packages=$test ;;
  *) echo "usage: $0 [build|package|test]" >&2; exit 2 ;;
esac
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "installing:$missing" >&2
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  # Another apt may hold the lock for a while: wait for it.
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq $missing \
    </dev/null >/dev/null
fi
