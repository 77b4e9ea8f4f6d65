#!/bin/sh
# The shared library never ends its host: it imports no function that ends
# the process (exit, _exit, abort and their kin, assert's failure), none of
# its functions calls std::terminate, and it holds no thread-local storage,
# which glibc allocates lazily in each thread when the library is loaded
# with dlopen and cannot fail in order.
# A build with assertions (Debug) may import assert's failure: those are
# checks of teku's own invariants, compiled out of the released library.
# It holds nothing of the program's floor either: no RunProgram, no
# terminal, readline or stop hint (the library reads no terminal).
# Usage: symbols_test.sh LIBTEKU_SO [assertions]
set -eu
so=$1
allowed=${2:-}
fail() { echo "FAIL: $*" >&2; exit 1; }
imports=$(nm -D --undefined-only "$so" | awk '{print $2}' | sed 's/@.*//')
[ -n "$imports" ] || fail "no imports read from $so"
pattern='exit|_exit|_Exit|quick_exit|abort|__assert_fail'
[ "$allowed" = assertions ] && pattern='exit|_exit|_Exit|quick_exit|abort'
enders=$(printf '%s\n' "$imports" | grep -xE "$pattern" || true)
[ -z "$enders" ] || fail "$so imports $enders"
readelf -lW "$so" | grep -q ' TLS ' && fail "$so has a TLS segment"
# A noexcept function that catches some exceptions but not all has the
# compiler call std::terminate for the others: no function may.
callers=$(objdump -d --no-show-raw-insn -C "$so" |
  awk '/^[0-9a-f]+ <.*>:$/ {fn = $0} /call.*<std::terminate\(\)@plt>/ {print fn}' | sort -u)
[ -z "$callers" ] || fail "std::terminate is called from: $callers"
printf '%s\n' "$imports" | grep -qx '__tls_get_addr' && fail "$so uses thread-local storage"
program=$(nm -C "$so" | grep -E 'RunProgram|RunInMemory|RunExplained|StopHint|NoteStart|NoteStop|UseTerminal|TerminalLines|UseWordCompletion|[^A-Za-z]rl_|readline\(' || true)
[ -z "$program" ] || fail "$so holds the program's code: $program"
printf '%s\n' "$imports" | grep -qE '^(readline|rl_|add_history|isatty)' && fail "$so imports the terminal's functions"
echo "$so: $(printf '%s\n' "$imports" | wc -l) imports, none that ends the process, no thread-local storage"
