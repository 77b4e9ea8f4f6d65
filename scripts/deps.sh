#!/bin/sh
# Installs the Debian packages teku needs to build and test, when missing.
set -e
packages="cmake ninja-build g++ libgtest-dev libmpfr-dev libgmp-dev libreadline-dev
  clang libclang-rt-14-dev mandoc groff-base man-db tmux
  pkg-config python3-dev python3-venv python3-pip python3-setuptools pybind11-dev python3-pybind11
  python3-pytest"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "installing:$missing" >&2
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing >/dev/null
fi
