#!/bin/sh
# Builds the library and the thread test with ThreadSanitizer in DIR and
# runs it: any data race it sees fails the test, as does a conversation
# whose output differs from its single-threaded run.
# Usage: tsan_test.sh SOURCE_DIR DIR
set -eu
src=$1
dir=$2
cmake -S "$src/tests/api/tsan" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DTEKU_SOURCE_DIR="$src" >/dev/null
ninja -C "$dir" -j4 | grep -v "^\[" || true
[ -x "$dir/teku_tsan_tests" ] || { echo "FAIL: the ThreadSanitizer build failed" >&2; exit 1; }
# halt_on_error: the first race reported ends the run with status 66.
TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1" "$dir/teku_tsan_tests"
