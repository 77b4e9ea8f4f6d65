#!/bin/sh
# Installs the build into a temporary prefix, checks the library's files
# there, and builds a consumer program against them three ways: CMake's
# find_package with the shared and with the static library, and pkg-config.
# Each one must write what the installed program writes.
# Usage: consumer_test.sh BUILD_DIR SOURCE_DIR VERSION [EXTRA_CXXFLAGS]
set -eu
build=$1
src=$2
version=$3
flags=${4:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/teku-consumer-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

for header in "$prefix/include/teku/teku.h" "$prefix/include/teku/teku_c.h"; do
  [ -f "$header" ] || fail "no $header"
  # The headers stand alone: standard headers and teku's own installed ones.
  if grep -n '^#include' "$header" | grep -v '<[a-z_.]*>\|<teku/version.h>'; then
    fail "$header includes internal headers"
  fi
done
[ -f "$prefix/include/teku/version.h" ] || fail "no include/teku/version.h"
libdir=$(dirname "$(find "$prefix" -name libteku.a | head -n 1)")
[ -f "$libdir/libteku.a" ] || fail "no libteku.a"
[ -f "$libdir/libteku.so.$version" ] || fail "no libteku.so.$version"
major=${version%%.*}
soname=$(objdump -p "$libdir/libteku.so.$version" | awk '$1 == "SONAME" { print $2 }')
[ "$soname" = "libteku.so.$major" ] || fail "SONAME is '$soname'"
[ -L "$libdir/libteku.so" ] || fail "no libteku.so link for the linker"
[ -f "$libdir/cmake/teku/tekuConfig.cmake" ] || fail "no CMake package"
[ -f "$libdir/pkgconfig/teku.pc" ] || fail "no teku.pc"
# The shared library exports the public interface and nothing else.
others=$(nm -DC --defined-only "$libdir/libteku.so.$version" | awk '$2 ~ /^[TtWDBVuR]$/' |
  grep -v ' teku::\(Evaluate\|EvaluateWithReport\|VersionString\|Conversation\|Value\|Explain\|OperationName\|OperationCount\|ReportName\|ReportMessage\|EncodingName\|EncodingNamed\|MayRunLong\|ShiftJisToUtf8\|HelpText\|Complete\|AllocateThreadState\|Hints(\|HintKindName(\)\| teku_[a-z0-9_]*$' || true)
[ -z "$others" ] || fail "the shared library exports more than its interface: $others"
# ... and still every symbol of 1.0 and of 1.1 (an x86-64 library: the
# lists are of that ABI), so that programs built against either run.
if [ "$(uname -m)" = x86_64 ]; then
  nm -D --defined-only "$libdir/libteku.so.$version" | awk '$2 == "T" { print $3 }' | sort >"$work/symbols"
  for abi in 1.0 1.1; do
    missing=$(sort "$src/tests/api/abi-$abi.symbols" | comm -23 - "$work/symbols")
    [ -z "$missing" ] || fail "symbols of $abi are missing: $missing"
  done
fi

expr='1を3でわって3をかける'
input='3と4をたす
2 かける 表示
たす たす
終わり'
expected=$( (LANG=C.UTF-8 "$prefix/bin/teku" "$expr"; printf '%s\n' "$input" | LANG=C.UTF-8 "$prefix/bin/teku";
  echo "$version") | od -An -tx1)
check() {  # check NAME PROGRAM
  got=$(printf '%s\n' "$input" | LD_LIBRARY_PATH=$libdir "$2" "$expr" | od -An -tx1) ||
    fail "$1: the consumer failed"
  [ "$got" = "$expected" ] || fail "$1: the consumer wrote $got, the program $expected"
  echo "$1: ok"
}

for kind in shared static; do
  static=OFF
  [ $kind = static ] && static=ON
  cmake -S "$src/tests/api/consumer" -B "$work/$kind" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
    -Dteku_USE_STATIC_LIBS=$static -DCMAKE_CXX_FLAGS="$flags" >/dev/null ||
    fail "find_package ($kind): configure failed"
  ninja -C "$work/$kind" >/dev/null || fail "find_package ($kind): build failed"
  if [ $kind = static ] && objdump -p "$work/$kind/consumer" | grep -q 'NEEDED.*libteku'; then
    fail "the static consumer loads libteku.so"
  fi
  check "find_package ($kind)" "$work/$kind/consumer"
done

export PKG_CONFIG_PATH="$libdir/pkgconfig"
[ "$(pkg-config --modversion teku)" = "$version" ] || fail "pkg-config --modversion teku"
[ "$(pkg-config --variable=cxx_standard teku)" = 17 ] || fail "teku.pc does not say which C++ it needs"
# shellcheck disable=SC2046
${CXX:-c++} $flags -o "$work/pc-consumer" "$src/tests/api/consumer/consumer.cc" \
  $(pkg-config --cflags --libs teku) || fail "pkg-config: build failed"
check pkg-config "$work/pc-consumer"

# A C program through the C interface, built every way with the strictest
# warnings of C99, writes the same: a C project links the static library
# with the C compiler, which adds no C++ runtime of its own.
for kind in shared static; do
  static=OFF
  [ $kind = static ] && static=ON
  cmake -S "$src/tests/api/c_consumer" -B "$work/c-$kind" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
    -Dteku_USE_STATIC_LIBS=$static -DCMAKE_C_FLAGS="$flags" >/dev/null ||
    fail "find_package (C, $kind): configure failed"
  ninja -C "$work/c-$kind" >/dev/null || fail "find_package (C, $kind): build failed"
  check "find_package (C, $kind)" "$work/c-$kind/c_consumer"
done
# The compiler finds the headers where they are installed, by a path with
# nothing to resolve: pkg-config leaves out the system's own folders only
# when they are spelt as such.
cflags=$(pkg-config --cflags teku)
case $cflags in
  *..*) fail "pkg-config --cflags teku gives $cflags" ;;
esac
# shellcheck disable=SC2046
${CC:-cc} -std=c99 -Wall -Wextra -Werror -pedantic $flags -o "$work/pc-c-consumer" \
  "$src/tests/api/c/c_api_test.c" $(pkg-config --cflags --libs teku) || fail "pkg-config (C): build failed"
check "pkg-config (C)" "$work/pc-c-consumer"

# A program built against the 1.0 header runs on this library.
if [ "$(uname -m)" = x86_64 ]; then
  ${CXX:-c++} -std=c++17 $flags -o "$work/consumer-1.0" "$src/tests/api/abi_1_0/consumer_1_0.cc" \
    -I"$src/tests/api/abi_1_0/include" -L"$libdir" -lteku || fail "the 1.0 program does not build"
  LD_LIBRARY_PATH=$libdir "$work/consumer-1.0" || fail "the 1.0 program fails on this library"
  echo "1.0 program: ok"
  ${CXX:-c++} -std=c++17 $flags -o "$work/consumer-1.1" "$src/tests/api/abi_1_1/consumer_1_1.cc" \
    -I"$src/tests/api/abi_1_1/include" -L"$libdir" -lteku || fail "the 1.1 program does not build"
  LD_LIBRARY_PATH=$libdir "$work/consumer-1.1" || fail "the 1.1 program fails on this library"
  echo "1.1 program: ok"
fi

# The C++ example of README.md, built the same way, writes what the README
# shows after it.
awk '/^## Using teku from C\+\+/ { on = 1 } on && /^```cpp$/ { inside = 1; next }
     inside && /^```$/ { exit } inside { print }' "$src/README.md" >"$work/readme.cc"
awk '/^## Using teku from C\+\+/ { on = 1 } on && /^```text$/ { inside = 1; next }
     inside && /^```$/ { exit } inside { print }' "$src/README.md" >"$work/readme.expected"
[ -s "$work/readme.cc" ] && [ -s "$work/readme.expected" ] || fail "README.md shows no C++ example"
${CXX:-c++} $flags -o "$work/readme" "$work/readme.cc" $(pkg-config --cflags --libs teku) ||
  fail "the README example does not build"
LD_LIBRARY_PATH=$libdir "$work/readme" >"$work/readme.out" || fail "the README example failed"
cmp "$work/readme.out" "$work/readme.expected" || fail "the README example wrote $(cat "$work/readme.out")"
echo "README example: ok"

# The C example of README.md writes what the program writes for its text.
awk '/^## Using teku from C$/ { on = 1 } on && /^```c$/ { inside = 1; next }
     inside && /^```$/ { exit } inside { print }' "$src/README.md" >"$work/readme.c"
[ -s "$work/readme.c" ] || fail "README.md shows no C example"
# shellcheck disable=SC2046
${CC:-cc} -std=c99 -Wall -Wextra -Werror -pedantic $flags -o "$work/readme-c" "$work/readme.c" \
  $(pkg-config --cflags --libs teku) || fail "the README C example does not build"
LD_LIBRARY_PATH=$libdir "$work/readme-c" >"$work/readme-c.out" || fail "the README C example failed"
LANG=C.UTF-8 "$prefix/bin/teku" '10を2でわって3をかける' | cmp - "$work/readme-c.out" ||
  fail "the README C example wrote $(cat "$work/readme-c.out")"
echo "README C example: ok"
