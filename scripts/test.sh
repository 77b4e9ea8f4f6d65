#!/bin/sh
# Installs what is missing, builds, and runs every test: the suite, the same
# suite under AddressSanitizer and UndefinedBehaviorSanitizer, a short
# fuzzing run, the program with MPFR's functions (build-mpfr/) against the
# default one with teku's own, the suite with the soft backend of Extended (build-soft/)
# and a differential run of its program against the x87 one, the
# aarch64 cross build with its suite under qemu (scripts/cross.sh), the
# browser build with its tests (scripts/web.sh test) and a differential run
# of the wasm module against the native program, and the Windows builds
# (x87 and soft, scripts/cross.sh windows) with their suites under wine
# and a differential run of teku.exe against the native program. Prints
# one line per stage with its seconds, and the totals; the full log of
# each stage is kept in build/logs/, and the log of a stage that fails is
# printed. Exits non-zero when any stage fails.
#
# JOBS sets the parallel jobs of builds and test runs (default: the number
# of cores, at most 6).
cd "$(dirname "$0")/.." || exit 2
logs=build/logs
mkdir -p "$logs" || exit 2
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
[ "$jobs" -le 6 ] || jobs=6
export JOBS=$jobs
# Cases of the differential run of the soft build against the x87 build.
diff_cases=${TEKU_DIFF_CASES:-20000}
all_start=$(date +%s)
passed=0
failed=0
failed_stages=""
totals=""

# stage NAME COMMAND...: runs the command with its output in $logs/NAME.log.
stage() {
  name=$1
  shift
  log=$logs/$name.log
  start=$(date +%s)
  "$@" >"$log" 2>&1 </dev/null
  status=$?
  seconds=$(($(date +%s) - start))
  if [ "$status" -eq 0 ]; then
    passed=$((passed + 1))
    printf '%-12s ok      %4ss  %s\n' "$name" "$seconds" "$log"
  else
    failed=$((failed + 1))
    failed_stages="$failed_stages $name"
    printf '%-12s FAILED  %4ss  %s\n' "$name" "$seconds" "$log"
    echo "---- $log ----"
    cat "$log"
    echo "---- end of $log ----"
  fi
  return "$status"
}

skip() {
  failed=$((failed + 1))
  failed_stages="$failed_stages $1"
  printf '%-12s not run (%s failed)\n' "$1" "$2"
}

# ctest's closing lines: the share passed and the total time.
ctest_totals() {
  grep -E '^[0-9]+% tests passed|^Total Test time' "$logs/$1.log" | sed "s/^/$1: /"
}

configure_build() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo && ninja -C build -j"$jobs"
}
configure_asan() {
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTEKU_SANITIZE=ON &&
    ninja -C build-asan -j"$jobs"
}
configure_soft() {
  cmake -S . -B build-soft -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEKU_EXTENDED=soft &&
    ninja -C build-soft -j"$jobs"
}
# The x87 and the soft program on the same random inputs, in every mode:
# they must agree to the last byte.
soft_differential() {
  python3 fuzz/differential.py build/teku build-soft/teku --cases "$diff_cases" --jobs "$jobs" \
    --keep-going
}
# The program whose functions are MPFR's (-DTEKU_FUNCTIONS=mpfr, the path
# teku's own kernel is held to) against the default one, on the same random
# inputs: every value, message and exit status the same.
configure_mpfr() {
  cmake -S . -B build-mpfr -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEKU_FUNCTIONS=mpfr \
    -DTEKU_BUILD_TESTS=OFF && ninja -C build-mpfr -j"$jobs" teku
}
kernel_differential() {
  python3 fuzz/differential.py build-mpfr/teku build/teku --cases "${TEKU_KERNEL_DIFF_CASES:-20000}" \
    --jobs "$jobs" --keep-going
}
# The native program and the wasm module (through build-web/teku-node) on
# the same random inputs.
web_differential() {
  python3 fuzz/differential.py build/teku build-web/teku-node --cases "${TEKU_WEB_DIFF_CASES:-2000}" \
    --jobs "$jobs" --keep-going
}
# teku.exe under wine (build-windows/teku-wine) against the native program
# (a run that wine failed to start, ending with nothing written, is made
# again), and teku.dll's C interface against libteku.so's on many more texts (one
# process each).
windows_differential() {
  python3 fuzz/differential.py build/teku build-windows/teku-wine --cases "${TEKU_WINDOWS_DIFF_CASES:-1000}" \
    --jobs "$jobs" --keep-going --arguments-as-text --runner-failures || return 1
  cc -std=c99 -O2 -Wall -Wextra -I include fuzz/c_batch.c -L build -lteku -Wl,-rpath,"$(pwd)/build" \
    -o build/c_batch || return 1
  python3 fuzz/library_differential.py build/c_batch \
    "env WINEPREFIX=$(pwd)/build-windows/wine WINEDEBUG=-all wine build-windows/c_batch.exe" \
    --cases "${TEKU_WINDOWS_LIBRARY_DIFF_CASES:-20000}"
}
run_ctest() {
  (cd "$1" && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure --no-tests=error -j"$jobs")
}
# The build with the fewest ties to the platform: no readline, and the
# portable form of the byte-wise tests (src/input/simd.h). Its suite leaves
# out the tests that build teku once more with options of their own (the
# Debian package, ThreadSanitizer, the Python module).
configure_plain() {
  cmake -S . -B build-plain -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEKU_READLINE=OFF -DTEKU_SIMD=OFF &&
    ninja -C build-plain -j"$jobs"
}
run_plain_ctest() {
  (cd build-plain && ctest --output-on-failure --no-tests=error -j"$jobs" -E '^(teku_package|teku_api_tsan|teku_python)$')
}

if stage deps scripts/deps.sh test; then
  # Installed once for all stages: scripts/deps.sh, which fuzz/run.sh and
  # scripts/package.sh call again, now returns at once.
  export TEKU_DEPS_INSTALLED=1
  if stage build configure_build; then
    stage ctest run_ctest build
    totals="$totals$(ctest_totals ctest)
"
  else
    skip ctest build
  fi
  if stage mpfr-build configure_mpfr; then
    if [ -x build/teku ]; then
      stage kernel-diff kernel_differential
      totals="${totals}kernel-diff: $(grep -E '^[0-9]+ cases' "$logs/kernel-diff.log" | tail -1)
"
    else
      skip kernel-diff build
    fi
  else
    skip kernel-diff mpfr-build
  fi
  if stage asan-build configure_asan; then
    stage asan-ctest run_ctest build-asan
    totals="$totals$(ctest_totals asan-ctest)
"
  else
    skip asan-ctest asan-build
  fi
  if stage plain-build configure_plain; then
    stage plain-ctest run_plain_ctest
    totals="$totals$(ctest_totals plain-ctest)
"
  else
    skip plain-ctest plain-build
  fi
  if [ -x fuzz/run.sh ]; then
    stage fuzz fuzz/run.sh 60
    totals="${totals}fuzz: $(grep -E '^Done [0-9]+ runs' "$logs/fuzz.log" | tail -1)
"
  fi
  if stage soft-build configure_soft; then
    stage soft-ctest run_ctest build-soft
    totals="$totals$(ctest_totals soft-ctest)
"
    if [ -x build/teku ]; then
      stage soft-diff soft_differential
      totals="${totals}soft-diff: $(grep -E '^[0-9]+ cases' "$logs/soft-diff.log" | tail -1)
"
    else
      skip soft-diff build
    fi
  else
    skip soft-ctest soft-build
    skip soft-diff soft-build
  fi
  stage cross scripts/cross.sh aarch64
  totals="$totals$(ctest_totals cross)
"
  # The browser build: the module's tests in node, the golden cases through
  # it, the page in headless Chromium; then the module against the native
  # program on random inputs.
  if stage web scripts/web.sh test; then
    totals="${totals}web: $(grep -E '^# (pass|fail) ' "$logs/web.log" | tr '\n' ' ')$(grep -E '^browser test' "$logs/web.log")
"
    if [ -x build/teku ]; then
      stage web-diff web_differential
      totals="${totals}web-diff: $(grep -E '^[0-9]+ cases' "$logs/web-diff.log" | tail -1)
"
    else
      skip web-diff build
    fi
  else
    skip web-diff web
  fi
  # Windows: teku.exe, teku.dll and the packages, with the suite under
  # wine; the soft backend's build and suite; then teku.exe against the
  # native program on random inputs.
  if stage windows scripts/cross.sh windows; then
    totals="$totals$(ctest_totals windows)
"
    if [ -x build/teku ]; then
      stage windows-diff windows_differential
      totals="${totals}windows-diff: $(grep -E '^[0-9]+ (cases|texts)' "$logs/windows-diff.log" | tr '\n' ' ')
"
    else
      skip windows-diff build
    fi
  else
    skip windows-diff windows
  fi
  stage windows-soft scripts/cross.sh windows-soft
  totals="$totals$(ctest_totals windows-soft)
"
else
  for s in build ctest mpfr-build kernel-diff asan-build asan-ctest plain-build plain-ctest fuzz soft-build soft-ctest \
      soft-diff cross web web-diff windows windows-diff windows-soft; do
    skip "$s" deps
  done
fi
echo "all stages: $(($(date +%s) - all_start))s"

printf '%s' "$totals"
if [ "$failed" -eq 0 ]; then
  echo "test.sh: $passed passed, 0 failed: all stages passed"
  exit 0
fi
echo "test.sh: $passed passed, $failed failed:$failed_stages"
exit 1
