#!/bin/sh
# Measures teku side by side with its peers (dc, bc, calc, iconv, a plain C++
# chain) and prints every ratio. From a clean clone, as root or with sudo:
#
#   bench/compare.sh            the full workloads (about five minutes)
#   bench/compare.sh --quick    a tenth of every workload, for a smoke run
#
# Installs what is missing, builds teku and the helpers into build-bench/
# (TEKU_BENCH_BUILD overrides), installs teku under /tmp/teku-bench/install/
# and writes the workloads into /tmp/teku-bench/ (TEKU_BENCH_WORK overrides
# both), and runs everything with hyperfine. Nothing here is part of the test
# suite.
set -e
cd "$(dirname "$0")/.."
root=$(pwd)

quick=0
[ "${1:-}" = "--quick" ] && quick=1

packages="cmake ninja-build g++ libgtest-dev libmpfr-dev libgmp-dev libreadline-dev
  libbenchmark-dev hyperfine dc bc apcalc"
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

build=${TEKU_BENCH_BUILD:-build-bench}
case $build in /*) ;; *) build="$root/$build" ;; esac
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEKU_BUILD_BENCH=ON >/dev/null
ninja -C "$build" teku teku_make_workloads teku_chain teku_peak_rss teku_touch_memory >/dev/null
bench="$build/bench"

work=${TEKU_BENCH_WORK:-/tmp/teku-bench}
mkdir -p "$work"
# teku is measured as installed (the program alone, not the library).
# (A binary just written by the linker has been seen to start some 40 µs
# slower than a copy of it, the page cache holding it differently.)
cmake --install "$build" --prefix "$work/install" --component Program >/dev/null
teku="$work/install/bin/teku"
if [ $quick -eq 1 ]; then
  arith_lines=100000 func_lines=20000 prose_bytes=5000000 natural_lines=100000 startups=30 startup_rounds=15
  word_n=214748365 word_r=214748364 chain_runs=3
else
  arith_lines=1000000 func_lines=200000 prose_bytes=50000000 natural_lines=1000000 startups=300 startup_rounds=45
  word_n=2147483647 word_r=2147483646 chain_runs=3
fi
"$bench/teku_make_workloads" "$work" $arith_lines $func_lines $prose_bytes $natural_lines
iconv -f UTF-8 -t CP932 "$work/arith.utf8.txt" >"$work/arith.sjis.txt"
iconv -f UTF-8 -t CP932 "$work/func.utf8.txt" >"$work/func.sjis.txt"
# The Shift-JIS prose is about as large as the UTF-8 prose.
iconv -f UTF-8 -t CP932 "$work/prose-for-sjis.utf8.txt" >"$work/prose.sjis.txt"
rm -f "$work/prose-for-sjis.utf8.txt"
head -n 1 "$work/arith.utf8.txt" >"$work/arith1.utf8.txt"
# Every input is written once more in pieces of 1 MB, as a copied file would
# be. The page cache keeps a file in pieces of the sizes it was written in,
# and a file written 8 KB at a time (as stdio and iconv write) has been
# measured here to take two to three times as long to read back as the same
# bytes written in large pieces: several milliseconds more for the 34 MB
# input, whatever program reads it.
for f in "$work"/*.txt "$work"/*.dc "$work"/*.bc "$work"/*.calc; do
  dd if="$f" of="$f.new" bs=1M 2>/dev/null
  mv "$f.new" "$f"
done
cat >"$work/startup.sh" <<EOF
i=0
while [ \$i -lt $startups ]; do "\$@" >/dev/null; i=\$((i + 1)); done
EOF

export LANG=C.UTF-8 LC_ALL=C.UTF-8

# Every program is first run once to show that it computes the same thing.
echo "== results (each program once)"
printf '  teku arith  %s\n' "$("$teku" <"$work/arith.utf8.txt")"
printf '  dc arith    %s\n' "$(dc <"$work/arith.dc")"
printf '  bc arith    %s\n' "$(bc -l <"$work/arith.bc")"
printf '  calc arith  %s\n' "$(calc -q -p <"$work/arith.calc")"
printf '  teku func   %s\n' "$("$teku" <"$work/func.utf8.txt")"
printf '  bc func     %s\n' "$(bc -l <"$work/func.bc")"
printf '  calc func   %s\n' "$(calc -q -p <"$work/func.calc")"
printf '  teku prose  %s\n' "$("$teku" <"$work/prose.utf8.txt")"
printf '  teku natural (ASCII digits)       %s\n' "$("$teku" <"$work/natural.utf8.txt")"
printf '  teku natural (10%% full-width)     %s\n' "$("$teku" <"$work/natural-wide.utf8.txt")"

csv="$work/results"
mkdir -p "$csv"
# run NAME RUNS COMMAND... : hyperfine over the commands, results in NAME.csv
run() {
  name=$1 runs=$2
  shift 2
  hyperfine -N --style basic --warmup 1 --runs "$runs" --export-csv "$csv/$name.csv" "$@" >"$csv/$name.log" 2>&1 ||
    { cat "$csv/$name.log"; exit 1; }
}
# rounds NAME ROUNDS INPUTS COMMAND... : like run, but in rounds that each run
# every command once, each round starting one command further on, so that a
# shared machine's slow spells fall on all of them alike; NAME.csv then holds
# each command's median over the rounds, in the order given.
# Before every run the INPUTS files are read through once, so that each
# program finds its input in the page cache: this host's memory manager
# evicts idle file pages within minutes, and a run would otherwise time the
# disk. Then, but for start-up, 256 MB of memory is taken and given back
# (teku_touch_memory), so that each program finds memory the host holds:
# this guest hands the memory it frees back to its host, and the first
# program to take it again after a pause waits while the host maps it back
# in.
rounds() {
  name=$1 n=$2 inputs=$3
  shift 3
  # (Start-up takes next to no memory: there, memory freed just before would
  # rather be the host's again by the time the loop asks for pages.)
  take_memory="&& $bench/teku_touch_memory 256"
  if [ "$name" = startup ]; then take_memory=; fi
  rm -f "$csv/$name".[0-9]*.csv
  i=1
  while [ $i -le "$n" ]; do
    hyperfine -N --style basic --runs 1 --prepare "sh -c 'cat $inputs >/dev/null $take_memory'" \
      --export-csv "$csv/$name.$i.csv" "$@" \
      >"$csv/$name.$i.log" 2>&1 ||
      { cat "$csv/$name.$i.log"; exit 1; }
    # The next round starts with the next command, so that none of them
    # always runs first (or always after the same one).
    first=$1
    shift
    set -- "$@" "$first"
    i=$((i + 1))
  done
  # Rows are matched by command; round 1 has them in the order given.
  awk -F, 'FNR == 1 { header = $0; next }
           { if (!($1 in count)) cmd[++rows] = $1; t[$1, ++count[$1]] = $2 }
           END {
             print header
             for (r = 1; r <= rows; r++) {
               n = count[cmd[r]]
               for (a = 1; a <= n; a++) v[a] = t[cmd[r], a]
               for (a = 1; a <= n; a++) for (b = a + 1; b <= n; b++) if (v[b] < v[a]) { x = v[a]; v[a] = v[b]; v[b] = x }
               m = n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
               printf "%s,%s,0,%s,0,0,%s,%s\n", cmd[r], m, m, v[1], v[n]
             }
           }' "$csv/$name".[0-9]*.csv >"$csv/$name.csv"
}
# mean NAME ROW : seconds of the ROW-th command (1-based) of NAME.csv, the
# median of its runs (a shared machine's slow spells move a mean more)
mean() { awk -F, -v row="$2" 'NR == row + 1 { print $4 }' "$csv/$1.csv"; }
# least NAME ROW : the fastest of its rounds, for the figures a quiet moment gives
least() { awk -F, -v row="$2" 'NR == row + 1 { print $7 }' "$csv/$1.csv"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
ms() { awk -v a="$1" 'BEGIN { printf "%.1f ms", a * 1000 }'; }
mbps() { awk -v s="$1" -v t="$2" 'BEGIN { printf "%.0f MB/s", s / t / 1e6 }'; }

echo "== 1. start-up, $startups invocations in a shell loop"
# Every executable timed here is first dropped from the page cache, to be
# read back from disk by the first round's preparation, so that each is held
# as after a read from disk. How a file was written decides how the page
# cache holds it (see the inputs above): teku was just installed, dc by the
# package manager, and a copy of the installed teku started some 4% sooner
# than the installed file itself until both had been read back from disk.
sync
for f in "$teku" "$(command -v dc)" /bin/true; do
  dd if="$f" iflag=nocache count=0 status=none
done
# More rounds than the other groups: the programs differ by a few per cent
# here, less than one round varies on a shared host, and a round takes about
# a second.
rounds startup $startup_rounds "$teku $(command -v dc) /bin/true" \
  "sh $work/startup.sh $teku 3と4をたす" \
  "sh $work/startup.sh dc -e '3 4 + p'" \
  "sh $work/startup.sh /bin/true"
t_teku=$(mean startup 1) t_dc=$(mean startup 2) t_true=$(mean startup 3)
echo "  teku 3と4をたす  $(ms "$t_teku")   dc -e  $(ms "$t_dc")   /bin/true  $(ms "$t_true")"
echo "  teku / dc -e = $(ratio "$t_teku" "$t_dc")   (target <= 1.0)"
echo "  above /bin/true: teku $(ms "$(awk -v a="$t_teku" -v b="$t_true" -v n=$startups 'BEGIN{print (a-b)/n}')")," \
  "dc $(ms "$(awk -v a="$t_dc" -v b="$t_true" -v n=$startups 'BEGIN{print (a-b)/n}')") per invocation"
echo "  page faults of one run: teku $("$bench/teku_peak_rss" --faults /dev/null "$teku" 3と4をたす)," \
  "dc $("$bench/teku_peak_rss" --faults /dev/null dc -e '3 4 + p')," \
  "/bin/true $("$bench/teku_peak_rss" --faults /dev/null /bin/true)"

echo "== 2. arithmetic, $arith_lines lines of (a × b + c) ÷ d"
rounds arith 11 "$work/arith.utf8.txt $work/arith.sjis.txt $work/arith.dc $work/arith.bc $work/arith.calc" \
  "sh -c 'exec $teku <$work/arith.utf8.txt'" \
  "sh -c 'exec $teku <$work/arith.sjis.txt'" \
  "sh -c 'exec dc <$work/arith.dc'" \
  "sh -c 'exec bc -l <$work/arith.bc'" \
  "sh -c 'exec calc -q -p <$work/arith.calc'"
a_utf8=$(mean arith 1) a_sjis=$(mean arith 2) a_dc=$(mean arith 3) a_bc=$(mean arith 4) a_calc=$(mean arith 5)
echo "  teku UTF-8 $(ms "$a_utf8")  teku Shift-JIS $(ms "$a_sjis")  dc $(ms "$a_dc")  bc -l $(ms "$a_bc")  calc $(ms "$a_calc")"
echo "  bc -l / teku = $(ratio "$a_bc" "$a_utf8") (UTF-8), $(ratio "$a_bc" "$a_sjis") (Shift-JIS)   (target >= 20)"
echo "  dc / teku = $(ratio "$a_dc" "$a_utf8")   calc / teku = $(ratio "$a_calc" "$a_utf8")"
l_utf8=$(least arith 1) l_sjis=$(least arith 2) l_bc=$(least arith 4)
echo "  fastest rounds: teku UTF-8 $(ms "$l_utf8")  Shift-JIS $(ms "$l_sjis")  bc -l $(ms "$l_bc"):" \
  "bc -l / teku = $(ratio "$l_bc" "$l_utf8") (UTF-8), $(ratio "$l_bc" "$l_sjis") (Shift-JIS)"
rss_full=$("$bench/teku_peak_rss" "$work/arith.utf8.txt" "$teku")
rss_one=$("$bench/teku_peak_rss" "$work/arith1.utf8.txt" "$teku")
dc_full=$("$bench/teku_peak_rss" "$work/arith.dc" dc)
echo "  peak memory: teku $rss_full kB ($rss_one kB for one line): $(awk -v a="$rss_full" -v b="$rss_one" -v n=$arith_lines \
  'BEGIN { printf "%.1f", (a - b) * 1024 / (n - 1) }') bytes per stacked value (target <= 40);" \
  "dc $dc_full kB: $(awk -v a="$dc_full" -v n=$arith_lines 'BEGIN { printf "%.1f", a * 1024 / n }') bytes per value"

echo "== 3. functions, $func_lines lines of 正弦 逆正接 指数 自然対数 平方根 in turn"
rounds func 5 "$work/func.utf8.txt $work/func.bc $work/func.calc" \
  "sh -c 'exec $teku <$work/func.utf8.txt'" \
  "sh -c 'exec bc -l <$work/func.bc'" \
  "sh -c 'exec calc -q -p <$work/func.calc'"
f_teku=$(mean func 1) f_bc=$(mean func 2) f_calc=$(mean func 3)
echo "  teku $(ms "$f_teku")  bc -l $(ms "$f_bc")  calc $(ms "$f_calc")"
echo "  bc -l / teku = $(ratio "$f_bc" "$f_teku")   calc / teku = $(ratio "$f_calc" "$f_teku")   (target > 1 for both)"

echo "== 4. scanning Japanese prose with no word and no number"
s_sjis_size=$(wc -c <"$work/prose.sjis.txt") s_utf8_size=$(wc -c <"$work/prose.utf8.txt")
rounds scan 7 "$work/prose.sjis.txt $work/prose.utf8.txt" \
  "sh -c 'exec $teku <$work/prose.sjis.txt'" \
  "sh -c 'exec $teku <$work/prose.utf8.txt'" \
  "iconv -f UTF-8 -t CP932 -o /dev/null $work/prose.utf8.txt"
s_sjis=$(mean scan 1) s_utf8=$(mean scan 2) s_iconv=$(mean scan 3)
echo "  Shift-JIS $s_sjis_size bytes: teku $(ms "$s_sjis") = $(mbps "$s_sjis_size" "$s_sjis")   (target >= 300 MB/s)"
echo "  UTF-8 $s_utf8_size bytes: teku $(ms "$s_utf8") = $(mbps "$s_utf8_size" "$s_utf8"), iconv alone $(ms "$s_iconv")"
echo "  teku UTF-8 / iconv = $(ratio "$s_utf8" "$s_iconv")   (target <= 1.5)"

echo "== 5. the worst single word 「$word_n $word_r 組み合わせ」"
run word "$chain_runs" \
  "$teku '$word_n $word_r 組み合わせ'" \
  "$bench/teku_chain $word_n $word_r"
w_teku=$(mean word 1) w_chain=$(mean word 2)
echo "  teku $(ms "$w_teku")   plain C++ chain $(ms "$w_chain")"
echo "  teku / chain = $(ratio "$w_teku" "$w_chain")   (target about 1)"
echo "== 6. natural sentences, $natural_lines lines, every tenth with full-width digits against none"
rounds natural 7 "$work/natural.utf8.txt $work/natural-wide.utf8.txt" \
  "sh -c 'exec $teku <$work/natural-wide.utf8.txt'" \
  "sh -c 'exec $teku <$work/natural.utf8.txt'"
n_wide=$(mean natural 1) n_ascii=$(mean natural 2)
echo "  full-width $(ms "$n_wide")   ASCII $(ms "$n_ascii")"
echo "  full-width / ASCII = $(ratio "$n_wide" "$n_ascii")   (target <= 1.1)"
echo "hyperfine logs and CSV files: $csv"
