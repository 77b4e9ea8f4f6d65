#!/bin/sh
# The browser build beside the native program: the wasm module in node on the
# arithmetic and function workloads of compare.sh, the sizes of the wasm and
# of the site (raw and gzip), and the time from page load to the first
# answer in headless Chromium (from the browser test).
#
#   bench/web_compare.sh [--quick]
#
# Builds what is missing: the site (scripts/web.sh) and the native program
# (build-bench/, as compare.sh builds it). Both are timed in one run, as
# medians of 5 rounds: the module in-process (node's start and the wasm's
# compilation apart, given below), the program as a whole process.
set -e
cd "$(dirname "$0")/.."
lines=1000000 funcs=200000
[ "${1:-}" = "--quick" ] && lines=100000 funcs=20000
[ -f build-web/site/teku.mjs ] || scripts/web.sh >/dev/null
build=${TEKU_BENCH_BUILD:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEKU_BUILD_BENCH=ON >/dev/null
ninja -C "$build" teku teku_make_workloads >/dev/null
work=${TEKU_BENCH_WORK:-/tmp/teku-bench}/web
mkdir -p "$work"
"$build/bench/teku_make_workloads" "$work" $lines $funcs 1000 >/dev/null
export LANG=C.UTF-8 LC_ALL=C.UTF-8

median_native() {
  for i in 1 2 3 4 5; do
    s=$(date +%s%N)
    "$build/teku" <"$1" >/dev/null
    e=$(date +%s%N)
    echo $(((e - s) / 1000))
  done | sort -n | sed -n 3p
}
for w in arith func; do
  f=$work/$w.utf8.txt
  native_us=$(median_native "$f")
  wasm_ms=$(node bench/web_node.mjs build-web/site "$f" 5 2>"$work/$w.wasm.out")
  printf '%-6s native %8.1f ms   wasm in node %8.1f ms   wasm / native = %.2f   (results: %s / %s)\n' \
    "$w" "$(echo "$native_us / 1000" | bc -l)" "$wasm_ms" "$(echo "$wasm_ms * 1000 / $native_us" | bc -l)" \
    "$("$build/teku" <"$f" | tr -d ' ')" "$(tr -d ' ' <"$work/$w.wasm.out")"
done
start=$(date +%s%N)
node --input-type=module -e "await import('$(pwd)/build-web/site/teku.mjs')"
echo "node start and module load: $((($(date +%s%N) - start) / 1000000)) ms"
echo "sizes (bytes, raw / gzip -9):"
for f in teku-wasm.wasm teku.js teku.mjs teku-wasm.mjs index.html app.js style.css; do
  printf '  %-15s %8d / %8d\n' "$f" "$(wc -c <build-web/site/$f)" "$(gzip -9c build-web/site/$f | wc -c)"
done
printf '  %-15s %8d / %8d\n' "site (tar)" "$(tar -C build-web/site -cf - . | wc -c)" \
  "$(tar -C build-web/site -cf - . | gzip -9 | wc -c)"
printf '  %-15s %8d / %8d\n' "page alone" "$(cat build-web/site/index.html build-web/site/style.css build-web/site/app.js build-web/site/teku.js | wc -c)" \
  "$(cat build-web/site/index.html build-web/site/style.css build-web/site/app.js build-web/site/teku.js | gzip -9 | wc -c)"
if [ -d web/node_modules/puppeteer-core ]; then
  node web/browser_test.mjs build-web/site build-web | grep '^# load'
fi
