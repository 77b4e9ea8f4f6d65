#!/bin/sh
# teku writing to a regular file on a disk that fills: a small tmpfs,
# mounted in a mount namespace of this test's own (skipped where the
# system allows neither). The run ends with the failure on standard error,
# and the file ends at a line end, holding exactly the first lines of the
# output.
# Usage: full_disk_test.sh TEKU [EMULATOR...]
# The words after TEKU, if any, start it (the emulator of a cross build).
set -eu
teku=$1
shift
fail() { echo "FAIL: $*" >&2; exit 1; }
dir=$(mktemp -d "${TMPDIR:-/tmp}/teku-full-disk-XXXXXX")
trap 'rm -rf "$dir"' EXIT
seq 1 100000 | sed 's/$/ 表示/' >"$dir/in"
LANG=C.UTF-8 "$@" "$teku" <"$dir/in" >"$dir/whole"
mkdir "$dir/disk"
# Inside the namespace: mount, run, and copy out what the disk holds. The
# arguments are the folder, then the words that start teku.
script='d=$1
shift
mount -t tmpfs -o size=64k tmpfs "$d/disk" || exit 77
LANG=C.UTF-8 "$@" <"$d/in" >"$d/disk/out" 2>"$d/err"
echo $? >"$d/status"
cp "$d/disk/out" "$d/out"'
status=0
unshare --mount sh -c "$script" sh "$dir" "$@" "$teku" 2>/dev/null || status=$?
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
