#!/bin/sh
# Builds the Debian packages in a build folder of its own and checks them:
# package.sh lists the three it made; the files each holds, their
# dependencies (apt installs libteku-dev together with libteku1, not alone),
# a stripped binary linked dynamically with MPFR and readline that runs, a
# program built against the unpacked libteku1 and libteku-dev, a shared
# library that names no exit or abort, no maintainer scripts (so that
# removing a package leaves nothing behind), and lintian with no error, no
# warning and no exit-in-shared-library on each.
# Usage: package_test.sh SOURCE_DIR PACKAGE_BUILD_DIR VERSION
set -eu
src=$1
dir=$2
version=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -f "$dir"/*.deb
made=$("$src/scripts/package.sh" "$dir" 2>"$dir.log") || { cat "$dir.log" >&2; fail "package.sh"; }
deb=$dir/teku_${version}-1_amd64.deb
[ -f "$deb" ] || fail "no $deb"
listed=$(printf '%s\n' "$made" | sort)
all=$(ls "$dir"/*.deb | sort)
[ "$listed" = "$all" ] || fail "package.sh listed '$made', but made '$all'"
[ "$(printf '%s\n' "$made" | wc -l)" -eq 3 ] || fail "package.sh listed '$made', not three packages"

list=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/teku ./usr/share/man/man1/teku.1.gz ./usr/share/man/ja/man1/teku.1.gz \
    ./usr/share/doc/teku/examples/shopping.txt ./usr/share/doc/teku/examples/warikan_sjis.expected \
    ./usr/share/doc/teku/copyright \
    ./usr/share/doc/teku/changelog.Debian.gz ./usr/share/lintian/overrides/teku; do
  printf '%s\n' "$list" | grep -qx "$f" || fail "the package holds no $f"
done
# Nothing outside /usr, and no uncompressed manual page.
printf '%s\n' "$list" | grep -v '^\./usr/' | grep -v '^\./$' && fail "files outside /usr"
printf '%s\n' "$list" | grep -q 'man1/teku\.1$' && fail "an uncompressed manual page"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libreadline8; do
  printf '%s\n' "$depends" | grep -q "$lib (" || fail "Depends lacks $lib: $depends"
done
# teku's functions are its own: the program needs neither MPFR nor GMP.
printf '%s\n' "$depends" | grep -qE 'libmpfr|libgmp' && fail "Depends names MPFR or GMP: $depends"
[ "$(dpkg-deb -f "$deb" Version)" = "$version-1" ] || fail "version is not $version-1"

x=$(mktemp -d "${TMPDIR:-/tmp}/teku-package-XXXXXX")
trap 'rm -rf "$x"' EXIT
dpkg-deb -x "$deb" "$x"
bin=$x/usr/bin/teku
needed=$(readelf -d "$bin" | grep NEEDED)
printf '%s\n' "$needed" | grep -q libreadline.so || fail "teku is not linked dynamically with libreadline.so"
printf '%s\n' "$needed" | grep -qE 'libmpfr|libgmp' && fail "teku loads MPFR or GMP"
readelf -S "$bin" | grep -q -e '\.debug' -e '\.symtab' && fail "teku is not stripped"
gzip -t "$x/usr/share/man/man1/teku.1.gz" || fail "the manual page is no gzip file"
head -1 "$x/usr/share/doc/teku/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
  fail "the copyright file is not in the machine-readable format"
grep -q '^License: GPL-3+$' "$x/usr/share/doc/teku/copyright" || fail "the copyright file names no GPL-3+"

out=$(LANG=C.UTF-8 "$bin" 3と4をたす)
[ "$out" = "                 7" ] || fail "packaged teku 3と4をたす wrote '$out'"
# The Japanese page in a Japanese locale (made for the test in a folder of
# its own), and the manual's example with the packaged sentence files.
mkdir -p "$x/locales"
localedef -i ja_JP -f UTF-8 "$x/locales/ja_JP.UTF-8" 2>/dev/null || fail "localedef ja_JP.UTF-8 (package locales)"
found=$(LOCPATH=$x/locales LANG=ja_JP.UTF-8 MANPATH=$x/usr/share/man man -w teku)
[ "$found" = "$x/usr/share/man/ja/man1/teku.1.gz" ] || fail "LANG=ja_JP.UTF-8 man -w teku finds '$found'"
LOCPATH=$x/locales LANG=ja_JP.UTF-8 MANPATH=$x/usr/share/man man teku 2>/dev/null | grep -q '^読み取りの説明$' ||
  fail "LANG=ja_JP.UTF-8 man teku does not show the Japanese page"
out=$(LANG=C.UTF-8 "$bin" < "$x/usr/share/doc/teku/examples/shopping.txt" | tail -1)
[ "$out" = "              1106" ] || fail "the packaged shopping.txt wrote '$out'"
out=$("$bin" --version)
[ "$out" = "teku $version" ] || fail "packaged teku --version wrote '$out'"

# The library: libteku1 holds the shared library alone, libteku-dev what
# building against it needs; a program built from the unpacked packages
# with pkg-config gives what the program gives.
lib=$dir/libteku1_${version}-1_amd64.deb
dev=$dir/libteku-dev_${version}-1_amd64.deb
[ -f "$lib" ] || fail "no $lib"
[ -f "$dev" ] || fail "no $dev"
multiarch=usr/lib/x86_64-linux-gnu
lib_list=$(dpkg-deb -c "$lib" | awk '{print $6}')
for f in ./$multiarch/libteku.so.1 ./usr/share/doc/libteku1/copyright; do
  printf '%s\n' "$lib_list" | grep -qx "$f" || fail "libteku1 holds no $f"
done
printf '%s\n' "$lib_list" | grep -q 'include/\|\.a$\|libteku\.so$' && fail "libteku1 holds development files"
dpkg-deb -I "$lib" shlibs | grep -q "^libteku 1 libteku1 (>= $version-1)" || fail "libteku1 has no shlibs"
dpkg-deb -I "$lib" triggers | grep -qx 'activate-noawait ldconfig' || fail "libteku1 has no ldconfig trigger"
dev_list=$(dpkg-deb -c "$dev" | awk '{print $6}')
for f in ./usr/include/teku/teku.h ./usr/include/teku/teku_c.h ./usr/include/teku/version.h ./$multiarch/libteku.a ./$multiarch/libteku.so \
    ./$multiarch/pkgconfig/teku.pc ./$multiarch/cmake/teku/tekuConfig.cmake ./usr/share/doc/libteku-dev/copyright; do
  printf '%s\n' "$dev_list" | grep -qx "$f" || fail "libteku-dev holds no $f"
done
dpkg-deb -f "$dev" Depends | grep -q "libteku1 (= $version-1)" || fail "libteku-dev does not depend on libteku1"
dpkg-deb -x "$lib" "$x/root"
dpkg-deb -x "$dev" "$x/root"
flags=$(PKG_CONFIG_PATH=$x/root/$multiarch/pkgconfig pkg-config --define-variable=prefix="$x/root/usr" --cflags --libs teku) ||
  fail "pkg-config teku"
${CXX:-c++} -std=c++17 -o "$x/consumer" "$src/tests/api/consumer/consumer.cc" $flags || fail "the consumer does not build"
got=$(printf '3\n4 たす\n' | LANG=C.UTF-8 LD_LIBRARY_PATH=$x/root/$multiarch "$x/consumer" 2と5をかける)
want=$(printf '%s\n%s\n%s' "$(LANG=C.UTF-8 "$bin" 2と5をかける)" "$(printf '3\n4 たす\n' | LANG=C.UTF-8 "$bin")" "$version")
[ "$got" = "$want" ] || fail "the consumer of the packages wrote '$got', not '$want'"

# The library never ends its host: it calls no exit, _exit, abort or the
# like.
so=$x/root/$multiarch/libteku.so.1
enders=$(nm -D --undefined-only "$so" | awk '{print $2}' | sed 's/@.*//' |
  grep -xE 'exit|_exit|_Exit|quick_exit|abort|__assert_fail' || true)
[ -z "$enders" ] || fail "libteku.so.1 imports $enders"

# apt finds libteku1 in no archive: libteku-dev installs together with it,
# as the README shows, and not alone.
if command -v apt-get >/dev/null; then
  apt-get -s -o DPkg::Lock::Timeout=600 install "$lib" "$dev" >"$x/apt.log" 2>&1 ||
    { cat "$x/apt.log" >&2; fail "apt cannot install libteku1 and libteku-dev together"; }
  apt-get -s -o DPkg::Lock::Timeout=600 install "$dev" >"$x/apt.log" 2>&1 &&
    fail "apt would install libteku-dev without libteku1"
fi

# No maintainer scripts: ldconfig runs through dpkg's trigger. A package with
# a postrm would stay in dpkg's "config-files" state after removal; installed
# into and removed from a dpkg database of its own, libteku1 leaves nothing.
for p in "$deb" "$lib" "$dev"; do
  scripts=$(dpkg-deb -I "$p" | awk '$4 ~ /^(preinst|postinst|prerm|postrm|config)$/ {print $4}')
  [ -z "$scripts" ] || fail "$p has maintainer scripts: $scripts"
done
db=$x/dpkg
mkdir -p "$db/var/lib/dpkg/info" "$db/var/lib/dpkg/updates" "$db/var/lib/dpkg/triggers"
: >"$db/var/lib/dpkg/status"
: >"$db/var/lib/dpkg/available"
dpkg --root="$db" --force-not-root --force-depends --force-script-chrootless --no-triggers \
  --log=/dev/null -i "$lib" >"$x/dpkg.log" 2>&1 || { cat "$x/dpkg.log" >&2; fail "dpkg -i libteku1"; }
dpkg --root="$db" --force-not-root --force-script-chrootless --no-triggers --log=/dev/null \
  -r libteku1 >"$x/dpkg.log" 2>&1 || { cat "$x/dpkg.log" >&2; fail "dpkg -r libteku1"; }
left=$(dpkg-query --root="$db" -W -f='${db:Status-Abbrev} ${Package}\n' 2>/dev/null || true)
[ -z "$left" ] || fail "removing libteku1 leaves: $left"

# lintian: tags at the levels error and warning fail, and so does
# exit-in-shared-library at any level; the overrides shipped in the packages
# are honoured.
for p in "$deb" "$lib" "$dev"; do
  report=$(lintian -I --fail-on error,warning "$p" 2>&1) || fail "lintian: $report"
  printf '%s\n' "$report" | grep -q '^[EW]: ' && fail "lintian: $report"
  printf '%s\n' "$report" | grep -q 'exit-in-shared-library' && fail "lintian: $report"
  echo "$p checked"
done
