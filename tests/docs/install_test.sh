#!/bin/sh
# Installs the build into a temporary prefix and checks what was installed:
# the manual page formats and lints clean, the program runs.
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

lint=$(mandoc -T lint -W warning "$page" 2>&1) || fail "mandoc: $lint"
[ -z "$lint" ] || fail "mandoc: $lint"
lint=$(groff -ww -z -man "$page" 2>&1) || fail "groff: $lint"
[ -z "$lint" ] || fail "groff: $lint"

text=$(LANG=C.UTF-8 MANWIDTH=80 man -l "$page" 2>&1) || fail "man -l: $text"
for heading in NAME SYNOPSIS DESCRIPTION MODES NUMBERS WORDS DISPLAY DIAGNOSTICS ENCODINGS \
    "EXIT STATUS" PITFALLS EXAMPLES COPYING; do
  printf '%s\n' "$text" | grep -q "^$heading\$" || fail "man -l shows no $heading section"
done
printf '%s\n' "$text" | grep -q '逆双曲線余接' || fail "man -l lost the Japanese text"
# man finds the page by name under the prefix.
MANPATH=$prefix/share/man man -w teku | grep -q "^$page" || fail "man -w does not find teku"

out=$(LANG=C.UTF-8 "$@" "$prefix/bin/teku" 3と4をたす)
[ "$out" = "                 7" ] || fail "installed teku 3と4をたす wrote '$out'"
out=$(printf '1を3で\nわる\n終わり\n' | LANG=C.UTF-8 "$@" "$prefix/bin/teku")
[ "$out" = "     0.33333333333" ] || fail "installed teku in conversation mode wrote '$out'"
echo "installed and checked under $prefix"
