#!/bin/sh
# A build whose functions are all teku's own (src/operations/functions.h)
# neither loads nor contains GMP or MPFR: the program and the shared
# library name neither library among what they need, and define or import
# none of their symbols.
#
#   no_mpfr_test.sh RUNTIME_MPFR PROGRAM SHARED_LIBRARY
#
# RUNTIME_MPFR is the build's TEKU_RUNTIME_MPFR: ON skips the test (exit
# 77), as that build still calls MPFR.
set -u
if [ "$1" = ON ]; then
  echo "SKIP: this build still calls MPFR at run time"
  exit 77
fi
status=0
for file in "$2" "$3"; do
  needed=$(readelf -d "$file" | grep NEEDED)
  if echo "$needed" | grep -Eq 'libmpfr|libgmp'; then
    echo "FAIL: $file needs $(echo "$needed" | grep -Eo 'lib(mpfr|gmp)[^]]*' | tr '\n' ' ')"
    status=1
  fi
  symbols=$(nm -a "$file" 2>/dev/null; nm -D "$file" 2>/dev/null)
  found=$(echo "$symbols" | grep -E ' (mpfr_|__gmp|__mpfr)' | head -n 5)
  if [ -n "$found" ]; then
    echo "FAIL: $file holds GMP or MPFR symbols:"
    echo "$found"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "ok: neither file needs or holds GMP or MPFR"
exit $status
