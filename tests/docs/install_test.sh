#!/bin/sh
# Installs the build into a temporary prefix and checks what was installed:
# both manual pages format and lint clean, man shows the Japanese one in a
# Japanese locale, the sentence files are there, the program runs.
# Usage: install_test.sh BUILD_DIR [EMULATOR...]
# The words after BUILD_DIR, if any, start the installed program (the
# emulator of a cross build).
set -eu
build=$1
shift
prefix=$(mktemp -d "${TMPDIR:-/tmp}/teku-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
page=$prefix/share/man/man1/teku.1
[ -x "$prefix/bin/teku" ] || fail "no bin/teku under the prefix"
[ -f "$page" ] || fail "no share/man/man1/teku.1 under the prefix"

ja_page=$prefix/share/man/ja/man1/teku.1
[ -f "$ja_page" ] || fail "no share/man/ja/man1/teku.1 under the prefix"

for p in "$page" "$ja_page"; do
  lint=$(mandoc -T lint -W warning "$p" 2>&1) || fail "mandoc: $lint"
  [ -z "$lint" ] || fail "mandoc: $lint"
done
lint=$(groff -ww -z -man "$page" 2>&1) || fail "groff: $lint"
[ -z "$lint" ] || fail "groff: $lint"
# The Japanese page is UTF-8, which groff reads through preconv (-k), as man does.
lint=$(groff -k -Tutf8 -ww -z -man "$ja_page" 2>&1) || fail "groff: $lint"
[ -z "$lint" ] || fail "groff: $lint"

text=$(LANG=C.UTF-8 MANWIDTH=80 man -l "$page" 2>&1) || fail "man -l: $text"
for heading in NAME SYNOPSIS DESCRIPTION MODES NUMBERS WORDS DISPLAY DIAGNOSTICS ENCODINGS \
    "EXIT STATUS" PITFALLS EXAMPLES COPYING; do
  printf '%s\n' "$text" | grep -q "^$heading\$" || fail "man -l shows no $heading section"
done
printf '%s\n' "$text" | grep -q '逆双曲線余接' || fail "man -l lost the Japanese text"
# man finds the page by name under the prefix, and the Japanese one in a
# Japanese locale. The locale is made for the test in a folder of its own
# (LOCPATH), so that nothing of the system changes.
MANPATH=$prefix/share/man man -w teku | grep -q "^$page" || fail "man -w does not find teku"
locales=$prefix/locales
mkdir -p "$locales"
localedef -i ja_JP -f UTF-8 "$locales/ja_JP.UTF-8" 2>/dev/null || fail "localedef ja_JP.UTF-8 (package locales)"
export LOCPATH=$locales
found=$(LANG=ja_JP.UTF-8 MANPATH=$prefix/share/man man -w teku)
[ "$found" = "$ja_page" ] || fail "LANG=ja_JP.UTF-8 man -w teku finds '$found', not $ja_page"
text=$(LANG=ja_JP.UTF-8 MANPATH=$prefix/share/man MANWIDTH=80 man teku 2>/dev/null) || fail "LANG=ja_JP.UTF-8 man teku"
for heading in 名前 書式 説明 動作モード 読み取りの説明 語の一覧 診断メッセージ 使用例; do
  printf '%s\n' "$text" | grep -q "^$heading\$" || fail "LANG=ja_JP.UTF-8 man teku shows no $heading section"
done
# The reason of a failure in the locale's language (the C library's own
# Japanese messages, package libc-l10n); numbers are written as ever.
err=$(LANG=ja_JP.UTF-8 "$@" "$prefix/bin/teku" 1.5 2>&1 >/dev/full) && fail "teku >/dev/full succeeded"
[ "$err" = "teku: standard output: デバイスに空き領域がありません" ] || fail "the reason in Japanese is '$err'"
out=$(LANG=ja_JP.UTF-8 "$@" "$prefix/bin/teku" 1.5)
[ "$out" = "     1.50000000000" ] || fail "teku 1.5 in ja_JP.UTF-8 wrote '$out'"
unset LOCPATH

# The sentence files, where the manual page's examples read them.
examples=$prefix/share/doc/teku/examples
for f in shopping loan trigonometry statistics warikan_sjis; do
  [ -f "$examples/$f.txt" ] && [ -f "$examples/$f.expected" ] || fail "no $f.txt and $f.expected in $examples"
  out=$(LANG=C.UTF-8 "$@" "$prefix/bin/teku" < "$examples/$f.txt" | od -An -tx1)
  [ "$out" = "$(od -An -tx1 < "$examples/$f.expected")" ] || fail "installed $f.txt does not write $f.expected"
done

# --strip leaves out the debugging information, most of the binary: the
# README says the installed program is less than half of build/teku, for
# the RelWithDebInfo build of scripts/build.sh.
if grep -qx 'CMAKE_BUILD_TYPE:STRING=RelWithDebInfo' "$build/CMakeCache.txt" &&
    ! grep -qx 'TEKU_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
  cmake --install "$build" --prefix "$prefix/stripped" --strip --component Program >/dev/null
  built=$(stat -c %s "$build/teku")
  stripped=$(stat -c %s "$prefix/stripped/bin/teku")
  [ $((2 * stripped)) -lt "$built" ] || fail "--strip leaves $stripped of $built bytes, not less than half"
fi

out=$(LANG=C.UTF-8 "$@" "$prefix/bin/teku" 3と4をたす)
[ "$out" = "                 7" ] || fail "installed teku 3と4をたす wrote '$out'"
out=$(printf '1を3で\nわる\n終わり\n' | LANG=C.UTF-8 "$@" "$prefix/bin/teku")
[ "$out" = "     0.33333333333" ] || fail "installed teku in conversation mode wrote '$out'"
echo "installed and checked under $prefix"
