#!/bin/sh
# teku.exe and teku.dll import from Windows' own DLLs alone: MinGW's run-time
# libraries, GMP and MPFR are linked in, so that either runs on a Windows
# with nothing installed beside it.
#   imports_test.sh OBJDUMP FILE...
set -e
objdump=$1
shift
status=0
for f in "$@"; do
  names=$("$objdump" -p "$f" | sed -n 's/^[[:space:]]*DLL Name: //p')
  echo "$f: $(echo $names)"
  [ -n "$names" ] || { echo "$f: no imports found"; status=1; }
  for n in $names; do
    case $(echo "$n" | tr 'A-Z' 'a-z') in
      kernel32.dll|msvcrt.dll|shell32.dll|user32.dll|advapi32.dll|ucrtbase.dll|api-ms-win-*) ;;
      *) echo "$f imports $n, which is no Windows system DLL"; status=1 ;;
    esac
  done
done
exit $status
