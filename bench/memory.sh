#!/bin/sh
# Peak resident memory of teku holding ten million values, as bytes per value
# (the goal: at most 40). The baseline of a run holding one value is taken
# off, so what is left is the cost of the stack itself.
#
#   bench/memory.sh [TEKU] [COUNT]     defaults: build/teku, 10000000
set -e
cd "$(dirname "$0")/.."
teku=${1:-build/teku}
count=${2:-10000000}
[ -x "$teku" ] || scripts/build.sh
scratch=$(mktemp -d /tmp/teku-memory-XXXXXX)
trap 'rm -rf "$scratch"' EXIT

# Peak resident set in kilobytes of `teku <input-file`.
peak_kb() {
  if [ -x /usr/bin/time ]; then
    LANG=C.UTF-8 /usr/bin/time -f %M -o "$scratch/kb" "$teku" <"$1" >"$scratch/out"
    cat "$scratch/kb"
  else
    LANG=C.UTF-8 python3 -c 'import resource, subprocess, sys
subprocess.run([sys.argv[1]], stdin=open(sys.argv[2], "rb"), stdout=open(sys.argv[3], "wb"), check=True)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' "$teku" "$1" "$scratch/out"
  fi
}

echo 1 >"$scratch/one"
# COUNT values, a thousand to a line, all left on the stack; 表示 shows the
# top one so the run is known to have got there.
seq 1 "$count" | paste -d' ' $(for i in $(seq 1 1000); do printf -- '- '; done) >"$scratch/many"
echo 表示 >>"$scratch/many"

base=$(peak_kb "$scratch/one")
many=$(peak_kb "$scratch/many")
top=$(head -n 1 "$scratch/out" | tr -d ' ')
if [ "$top" != "$count" ]; then
  echo "memory: the run did not end with $count on top (got '$top')" >&2
  exit 1
fi
per_value=$(( (many - base) * 1024 / count ))
echo "values:          $count"
echo "peak, one value: $base kB"
echo "peak, all:       $many kB"
echo "bytes per value: $per_value (goal: at most 40)"
[ "$per_value" -le 40 ]
