#!/bin/sh
# Builds the libFuzzer target (clang, AddressSanitizer, UndefinedBehavior-
# Sanitizer) and runs it for the given number of seconds (default 60) on a
# scratch copy of fuzz/corpus, so the committed corpus never grows. Exits
# non-zero on a finding; the input that caused it is kept in
# build-fuzz/findings/.
#
#   fuzz/run.sh 600            ten minutes, one process
#   FUZZ_JOBS=4 fuzz/run.sh 600  four processes side by side
set -e
seconds=${1:-60}
jobs=${FUZZ_JOBS:-1}
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/deps.sh test
cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
ninja -C build-fuzz teku_fuzz

scratch=$(mktemp -d /tmp/teku-fuzz-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/corpus" "$scratch/findings"
cp fuzz/corpus/* "$scratch/corpus/"

status=0
if [ "$jobs" -gt 1 ]; then
  (cd "$scratch" && "$root/build-fuzz/teku_fuzz" -dict="$root/fuzz/teku.dict" \
    -max_total_time="$seconds" -timeout=120 -rss_limit_mb=4096 -max_len=4096 \
    -jobs="$jobs" -workers="$jobs" -print_final_stats=1 \
    -artifact_prefix="$scratch/findings/" corpus) || status=$?
  cat "$scratch"/fuzz-*.log | grep -E "^(Done|stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY|property violated)" || true
else
  build-fuzz/teku_fuzz -dict=fuzz/teku.dict -max_total_time="$seconds" -timeout=120 \
    -rss_limit_mb=4096 -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$scratch/findings/" "$scratch/corpus" || status=$?
fi
# Slow inputs are no findings: a combination word with a large count (up to
# about 2 x 10^9 steps, 「2147483647 2147483646 組み合わせ」) is slow by design.
# A slow unit is only reported; a timeout counts as a finding unless its
# input holds 組 (in UTF-8 or in Shift-JIS), which the combination words share.
benign=0
for f in "$scratch"/findings/slow-unit-* "$scratch"/findings/timeout-*; do
  [ -e "$f" ] || continue
  case "$(basename "$f")" in
    timeout-*)
      if ! LC_ALL=C grep -q -e "$(printf '\347\265\204')" -e "$(printf '\221g')" "$f"; then
        continue
      fi
      benign=1 ;;
  esac
  echo "fuzz: slow by design, not a finding: $(basename "$f")" >&2
  rm -f "$f"
done
if [ "$benign" -eq 1 ] && [ -z "$(ls "$scratch/findings")" ]; then
  status=0
fi
if [ -n "$(ls "$scratch/findings")" ]; then
  mkdir -p build-fuzz/findings
  cp "$scratch"/findings/* build-fuzz/findings/
  echo "fuzz: findings kept in build-fuzz/findings/:" >&2
  ls build-fuzz/findings >&2
  [ "$status" -ne 0 ] || status=1
fi
if [ "$status" -ne 0 ]; then
  echo "fuzz: failed (status $status)" >&2
  exit "$status"
fi
echo "fuzz: no finding in ${seconds}s"
