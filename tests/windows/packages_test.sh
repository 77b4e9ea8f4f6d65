#!/bin/sh
# The Windows packages: what the zip holds, what the MSI's tables say
# (msiinfo), and the MSI installed and uninstalled by wine's msiexec in a
# prefix of its own: teku.exe in Program Files\teku, found on PATH by cmd,
# and nothing of it left after the uninstall.
#   packages_test.sh ZIP MSI VERSION
set -e
zip=$1 msi=$2 version=$3
fail() { echo "FAILED: $*"; exit 1; }
name=teku-$version-windows-x86_64

listing=$(unzip -Z1 "$zip")
for f in teku.exe teku.dll lib/libteku.dll.a lib/teku.lib lib/teku.def include/teku/teku_c.h \
    include/teku/teku.h include/teku/version.h README.md README.ja.md LICENSE doc/teku.txt \
    doc/teku.ja.txt examples/c/evaluate.c examples/warikan_sjis.txt examples/loan.txt; do
  echo "$listing" | grep -qx "$name/$f" || fail "the zip lacks $name/$f"
done
# The manual as text, and the DLL's exports: the C interface and nothing else.
unzip -p "$zip" "$name/doc/teku.txt" | grep -q 'teku' || fail "doc/teku.txt is empty"
unzip -p "$zip" "$name/lib/teku.def" | grep -q '^  teku_evaluate$' || fail "teku.def lacks teku_evaluate"
if unzip -p "$zip" "$name/lib/teku.def" | grep -v '^  teku_' | grep -qv '^LIBRARY\|^EXPORTS'; then
  fail "teku.def exports more than teku_*"
fi

tables=$(msiinfo tables "$msi")
for t in File Component Directory Environment Feature; do
  echo "$tables" | grep -qx "$t" || fail "the MSI has no $t table"
done
msiinfo export "$msi" Environment | grep -q "$(printf 'path\t=-\\*PATH\t\\[~\\];\\[INSTALLDIR\\]\tpath')" ||
  fail "the MSI does not append its folder to the system's PATH"
msiinfo export "$msi" Directory | grep -q "$(printf 'INSTALLDIR\tProgramFiles64Folder\tteku')" ||
  fail "the MSI does not install into Program Files\\teku"
files=$(msiinfo export "$msi" File)
for f in teku.exe teku.dll teku_c.h; do
  echo "$files" | grep -q "	$f	" || fail "the MSI does not install $f"
done
msiinfo export "$msi" Property | grep -q "$(printf 'ProductVersion\t%s' "$version")" ||
  fail "the MSI's ProductVersion is not $version"
msiinfo export "$msi" InstallExecuteSequence | grep -q WriteEnvironmentStrings ||
  fail "the MSI never writes the environment"

# Installed and uninstalled under wine.
command -v wine >/dev/null || { echo "no wine: the install is not tried"; exit 0; }
WINEPREFIX=$(mktemp -d /tmp/teku-msi-XXXXXX)
export WINEPREFIX WINEDEBUG=-all
trap 'rm -rf "$WINEPREFIX"' EXIT
key='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
wine wineboot -i >/dev/null 2>&1 || true
target=$(winepath -w "$msi" 2>/dev/null)
wine msiexec /i "$target" /qn || fail "msiexec /i failed"
installed="$WINEPREFIX/drive_c/Program Files/teku"
[ -f "$installed/teku.exe" ] && [ -f "$installed/teku.dll" ] || fail "nothing in Program Files\\teku"
wine reg query "$key" /v PATH | grep -q 'C:\\Program Files\\teku' || fail "PATH lacks the folder"
out=$(LANG=C.UTF-8 wine cmd /c 'teku 3と4をたす' | tr -d '\r')
[ "$out" = "                 7" ] || fail "teku on PATH wrote '$out'"
wine msiexec /x "$target" /qn || fail "msiexec /x failed"
[ ! -e "$installed" ] || fail "Program Files\\teku is left after the uninstall"
if wine reg query "$key" /v PATH | grep -q 'Program Files\\teku'; then fail "PATH keeps the folder"; fi
echo "packages: the zip, the MSI's tables, install and uninstall all as they should be"
