#!/bin/sh
# Makes the packages a Windows user installs, from a Windows build:
# teku-<version>-windows-x86_64.zip (teku.exe, teku.dll with its import
# libraries and .def, the headers, the READMEs, the licence, the examples
# and the manual as text) and teku-<version>-windows-x86_64.msi (wixl),
# which installs the same into Program Files\teku and puts that folder on
# the system's PATH; uninstalling takes both away again.
#
#   package.sh SOURCE_DIR BUILD_DIR VERSION
set -e
src=$1 build=$2 version=$3
name=teku-$version-windows-x86_64
stage=$build/package/$name
rm -rf "$build/package"
mkdir -p "$stage/include/teku" "$stage/lib" "$stage/examples/c" "$stage/doc"
cp "$build/teku.exe" "$build/teku.dll" "$stage/"
cp "$build/libteku.dll.a" "$build/teku.lib" "$build/teku.def" "$stage/lib/"
cp "$src/include/teku/teku_c.h" "$src/include/teku/teku.h" "$src/include/teku/version.h" "$stage/include/teku/"
cp "$src/README.md" "$src/README.ja.md" "$src/LICENSE" "$stage/"
cp "$src"/examples/*.txt "$src"/examples/*.expected "$stage/examples/"
cp "$src/examples/c/evaluate.c" "$stage/examples/c/"
# The manual pages as plain text (UTF-8), which any editor shows.
groff -man -Tutf8 -P-c "$src/doc/teku.1" 2>/dev/null | col -bx >"$stage/doc/teku.txt"
groff -Kutf8 -man -Tutf8 -P-c "$src/doc/teku.ja.1" 2>/dev/null | col -bx >"$stage/doc/teku.ja.txt"

# The zip, its files in a folder of the package's name, with fixed times so
# that the same build gives the same bytes.
find "$stage" -exec touch -d @0 {} +
(cd "$build/package" && rm -f "$build/$name.zip" &&
  find "$name" -type f | LC_ALL=C sort | zip -q -X -D "$build/$name.zip" -@)

# The MSI: every file of the stage as a component of its own, in the
# folder it has in the zip.
wxs=$build/package/teku.wxs
python3 "$src/packaging/windows/wxs.py" "$stage" "$version" >"$wxs"
(cd "$build/package" && wixl -a x64 -o "$build/$name.msi" "$wxs")
# PATH: wixl has no Environment element, so its table and the two actions
# that apply it are added to the database afterwards. "=-*PATH" is the
# system's PATH, set at install and taken back at uninstall; "[~];" keeps
# what PATH held and appends the folder.
msibuild "$build/$name.msi" -q "CREATE TABLE \`Environment\` (\`Environment\` CHAR(72) NOT NULL, \`Name\` CHAR(255) NOT NULL LOCALIZABLE, \`Value\` CHAR(255) LOCALIZABLE, \`Component_\` CHAR(72) NOT NULL PRIMARY KEY \`Environment\`)"
msibuild "$build/$name.msi" -q "INSERT INTO \`Environment\` (\`Environment\`, \`Name\`, \`Value\`, \`Component_\`) VALUES ('path', '=-*PATH', '[~];[INSTALLDIR]', 'path')"
msibuild "$build/$name.msi" -q "INSERT INTO \`InstallExecuteSequence\` (\`Action\`, \`Sequence\`) VALUES ('RemoveEnvironmentStrings', 3300)"
msibuild "$build/$name.msi" -q "INSERT INTO \`InstallExecuteSequence\` (\`Action\`, \`Sequence\`) VALUES ('WriteEnvironmentStrings', 5200)"
echo "$build/$name.zip"
echo "$build/$name.msi"
