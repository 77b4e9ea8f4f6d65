#!/bin/sh
# teku writing to a regular file on a disk that fills: a small tmpfs,
# mounted in a mount namespace of this test's own (skipped where the
# system allows neither). The run ends with the failure on standard error,
# and the file ends at a line end, holding exactly the first lines of the
# output.
# Usage: full_disk_test.sh TEKU
set -eu
teku=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
dir=$(mktemp -d "${TMPDIR:-/tmp}/teku-full-disk-XXXXXX")
trap 'rm -rf "$dir"' EXIT
seq 1 100000 | sed 's/$/ 表示/' >"$dir/in"
LANG=C.UTF-8 "$teku" <"$dir/in" >"$dir/whole"
mkdir "$dir/disk"
# Inside the namespace: mount, run, and copy out what the disk holds.
script='mount -t tmpfs -o size=64k tmpfs "$1/disk" || exit 77
LANG=C.UTF-8 "$2" <"$1/in" >"$1/disk/out" 2>"$1/err"
echo $? >"$1/status"
cp "$1/disk/out" "$1/out"'
status=0
unshare --mount sh -c "$script" sh "$dir" "$teku" 2>/dev/null || status=$?
if [ "$status" -eq 77 ] || [ ! -f "$dir/status" ]; then
  echo "no tmpfs can be mounted here: skipped"
  exit 77
fi
[ "$(cat "$dir/status")" = 1 ] || fail "status $(cat "$dir/status"), not 1"
[ "$(cat "$dir/err")" = "teku: standard output: No space left on device" ] || fail "standard error: $(cat "$dir/err")"
size=$(wc -c <"$dir/out")
[ "$size" -gt 0 ] || fail "nothing written"
[ "$(tail -c 1 "$dir/out" | od -An -c | tr -d ' ')" = '\n' ] || fail "the file ends inside a line: $(tail -c 20 "$dir/out")"
head -c "$size" "$dir/whole" | cmp -s - "$dir/out" || fail "the file is not the first $size bytes of the output"
echo "the disk filled after $(wc -l <"$dir/out") whole lines ($size bytes); no cut line"
