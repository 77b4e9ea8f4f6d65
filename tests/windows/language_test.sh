#!/bin/sh
# The language of --help's last section on Windows when no POSIX locale
# variable is set: the user's display language, which wine takes from its
# own LC_MESSAGES. teku.exe is started through with_locale.exe, which
# leaves every LANG and LC_* out of its environment (or gives it those
# named), so that the language can only come from Windows.
#   language_test.sh WITH_LOCALE.EXE TEKU.EXE
set -u
launcher=$1 exe=$2
export WINEDEBUG=-all
failures=0
# The last line of --help: wine's locale variables, those teku.exe gets.
last_line() {
  wine_env=$1
  shift
  # shellcheck disable=SC2086  # the variables are words
  env -u LANG -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LC_CTYPE $wine_env wine "$launcher" "$@" -- "$exe" --help | tail -n 1
}
japanese="  man teku                説明書: 83 の語の一覧（「語の一覧」の節）、数の書き方、メッセージ"
english="  man teku              the manual: the 83 words (section WORDS), numbers, messages"
check() {
  [ "$1" = "$2" ] || { echo "FAILED: $3: got [$1]"; failures=$((failures + 1)); }
}
# A Japanese display language, and no variable: Japanese.
check "$(last_line "LC_CTYPE=C.UTF-8 LC_MESSAGES=ja_JP.UTF-8")" "$japanese" "Japanese display language"
# An English one (wine's default without a locale): English.
check "$(last_line "LC_CTYPE=C.UTF-8")" "$english" "English display language"
# A variable that is set comes first, either way.
check "$(last_line "LC_CTYPE=C.UTF-8 LC_MESSAGES=ja_JP.UTF-8" LANG=C.UTF-8)" "$english" "LANG=C.UTF-8 before Japanese Windows"
check "$(last_line "LC_CTYPE=C.UTF-8" LC_MESSAGES=ja_JP.UTF-8)" "$japanese" "LC_MESSAGES=ja_JP.UTF-8 before English Windows"
[ $failures -eq 0 ] && echo "language: all cases as they should be"
exit $((failures != 0))
