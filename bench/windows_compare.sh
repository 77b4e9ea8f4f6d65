#!/bin/sh
# teku.exe under wine beside the native Linux program, on the arithmetic
# and function workloads of compare.sh (UTF-8 and Shift-JIS), and on one
# short argument (mostly start-up): each pair timed in one farm-bench call,
# A and B in turn, the ratio wine / native taken pair by pair. Wine runs
# x86-64 code as it is, so the ratio shows what the Windows build costs
# (its C run-time, its console and file layer), plus wine's own start.
#
#   bench/windows_compare.sh [--quick]
#
# Needs build-windows/ (scripts/cross.sh windows); builds the native
# program and the workload maker into build-bench/ as compare.sh does.
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
lines=1000000 funcs=200000 runs=5
[ "${1:-}" = "--quick" ] && lines=100000 funcs=20000 runs=3
[ -x build-windows/teku.exe ] || scripts/cross.sh windows >/dev/null
build=${TEKU_BENCH_BUILD:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEKU_BUILD_BENCH=ON >/dev/null
ninja -C "$build" teku teku_make_workloads >/dev/null
work=${TEKU_BENCH_WORK:-/tmp/teku-bench}/windows
mkdir -p "$work"
"$build/bench/teku_make_workloads" "$work" $lines $funcs 1000 >/dev/null
iconv -f UTF-8 -t CP932 "$work/arith.utf8.txt" >"$work/arith.sjis.txt"
iconv -f UTF-8 -t CP932 "$work/func.utf8.txt" >"$work/func.sjis.txt"
# Copies, as compare.sh measures an installed program.
cp "$build/teku" "$work/teku"
cp build-windows/teku.exe "$work/teku.exe"
export WINEPREFIX="$root/build-windows/wine" WINEDEBUG=-all LANG=C.UTF-8
wine "$work/teku.exe" 1 >/dev/null  # the wine server up, the prefix current
for w in arith.utf8 arith.sjis func.utf8 func.sjis; do
  f=$work/$w.txt
  native=$("$work/teku" <"$f" | tr -d ' ')
  windows=$(wine "$work/teku.exe" <"$f" | tr -d ' ')
  [ "$native" = "$windows" ] || { echo "$w: teku.exe wrote $windows, the native program $native"; exit 1; }
  echo "== $w ($(wc -l <"$f") lines, result $native): A = teku.exe under wine, B = native"
  farm-bench -n $runs --timeout 600 --vs "sh -c 'exec $work/teku <$f'" -- sh -c "exec wine $work/teku.exe <$f"
done
echo "== one argument (3と4をたす): A = teku.exe under wine, B = native"
farm-bench -n 20 --vs "$work/teku 3と4をたす" -- wine "$work/teku.exe" 3と4をたす
