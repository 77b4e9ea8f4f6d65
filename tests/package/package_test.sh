#!/bin/sh
# Builds the Debian package in a build folder of its own and checks it: the
# files it holds, its dependencies, a stripped binary linked dynamically with
# MPFR and readline that runs, and lintian with no error and no warning.
# Usage: package_test.sh SOURCE_DIR PACKAGE_BUILD_DIR VERSION
set -eu
src=$1
dir=$2
version=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -f "$dir"/teku_*.deb
"$src/scripts/package.sh" "$dir" >/dev/null 2>"$dir.log" || { cat "$dir.log" >&2; fail "package.sh"; }
deb=$dir/teku_${version}-1_amd64.deb
[ -f "$deb" ] || fail "no $deb"

list=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/teku ./usr/share/man/man1/teku.1.gz ./usr/share/doc/teku/copyright \
    ./usr/share/doc/teku/changelog.Debian.gz ./usr/share/lintian/overrides/teku; do
  printf '%s\n' "$list" | grep -qx "$f" || fail "the package holds no $f"
done
# Nothing outside /usr, and no uncompressed manual page.
printf '%s\n' "$list" | grep -v '^\./usr/' | grep -v '^\./$' && fail "files outside /usr"
printf '%s\n' "$list" | grep -q 'man1/teku\.1$' && fail "an uncompressed manual page"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libmpfr6 libreadline8; do
  printf '%s\n' "$depends" | grep -q "$lib (" || fail "Depends lacks $lib: $depends"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version-1" ] || fail "version is not $version-1"

x=$(mktemp -d "${TMPDIR:-/tmp}/teku-package-XXXXXX")
trap 'rm -rf "$x"' EXIT
dpkg-deb -x "$deb" "$x"
bin=$x/usr/bin/teku
needed=$(readelf -d "$bin" | grep NEEDED)
for lib in libmpfr.so libreadline.so; do
  printf '%s\n' "$needed" | grep -q "$lib" || fail "teku is not linked dynamically with $lib"
done
readelf -S "$bin" | grep -q -e '\.debug' -e '\.symtab' && fail "teku is not stripped"
gzip -t "$x/usr/share/man/man1/teku.1.gz" || fail "the manual page is no gzip file"
head -1 "$x/usr/share/doc/teku/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
  fail "the copyright file is not in the machine-readable format"
grep -q '^License: GPL-3+$' "$x/usr/share/doc/teku/copyright" || fail "the copyright file names no GPL-3+"

out=$(LANG=C.UTF-8 "$bin" 3と4をたす)
[ "$out" = "                 7" ] || fail "packaged teku 3と4をたす wrote '$out'"
out=$("$bin" --version)
[ "$out" = "teku $version" ] || fail "packaged teku --version wrote '$out'"

# lintian: tags at the levels error and warning fail; the overrides
# shipped in the package are honoured.
report=$(lintian --fail-on error,warning "$deb" 2>&1) || fail "lintian: $report"
printf '%s\n' "$report" | grep -q '^[EW]: ' && fail "lintian: $report"
echo "$deb checked"
