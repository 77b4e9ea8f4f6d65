#!/bin/sh
# The shared library never ends its host: it imports no function that ends
# the process (exit, _exit, abort and their kin, assert's failure), and
# holds no thread-local storage, which glibc allocates lazily in each thread
# when the library is loaded with dlopen and cannot fail in order.
# Usage: symbols_test.sh LIBTEKU_SO
set -eu
so=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
imports=$(nm -D --undefined-only "$so" | awk '{print $2}' | sed 's/@.*//')
[ -n "$imports" ] || fail "no imports read from $so"
enders=$(printf '%s\n' "$imports" | grep -xE 'exit|_exit|_Exit|quick_exit|abort|__assert_fail' || true)
[ -z "$enders" ] || fail "$so imports $enders"
readelf -lW "$so" | grep -q ' TLS ' && fail "$so has a TLS segment"
printf '%s\n' "$imports" | grep -qx '__tls_get_addr' && fail "$so uses thread-local storage"
echo "$so: $(printf '%s\n' "$imports" | wc -l) imports, none that ends the process, no thread-local storage"
