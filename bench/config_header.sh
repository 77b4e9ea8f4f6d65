#!/bin/sh
# Writes the teku_config.h of a build that is no CMake build (the bench's
# programs compiled on their own), from the same template CMake fills in
# (cmake/teku_config.h.in), into DIR:
#
#   bench/config_header.sh DIR SOFT [FUNCTIONS_MPFR]
#
# SOFT is 1 for the soft backend of Extended (every processor but x86's
# x87 unit), 0 for the x87 one; FUNCTIONS_MPFR is 1 for MPFR at run time
# (default 0, teku's own kernel). The byte-wise tests take the integer form.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
soft=$2
mpfr=${3:-0}
mkdir -p "$dir"
sed -e "s/@TEKU_EXTENDED_SOFT@/$soft/" -e "s/@TEKU_SIMD_FORM_SSE2@/0/" -e "s/@TEKU_SIMD_FORM_WASM128@/0/" \
  -e "s/@TEKU_FUNCTIONS_MPFR@/$mpfr/" "$root/cmake/teku_config.h.in" >"$dir/teku_config.h"
