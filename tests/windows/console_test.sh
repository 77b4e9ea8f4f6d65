#!/bin/sh
# teku.exe at a console: wine in a tmux pane gives it a real one
# (GetConsoleMode succeeds; code page 932 under a Japanese locale), read
# with ReadConsoleW and written with WriteConsoleW. Keys are typed with
# tmux send-keys and the screen is read back with capture-pane.
#   console_test.sh TEKU.EXE
# Exits 77 (skipped) without tmux.
set -u
exe=$1
command -v tmux >/dev/null || { echo "no tmux"; exit 77; }
export WINEDEBUG=-all LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
# A tmux server of its own for each pane, so that no run waits on another.
runs=0
socket=teku-console-$$-0
t() { tmux -L "$socket" "$@" 2>/dev/null; }
trap 't kill-server' EXIT
failures=0
fail() { echo "FAILED: $1"; echo "--- screen:"; t capture-pane -t pane -p | sed '/^$/d'; echo "---"; failures=$((failures + 1)); }
# The screen holds the text (grep -F), within 30 s.
wait_for() {
  i=0
  while [ $i -lt 150 ]; do
    t capture-pane -t pane -p | grep -qF -- "$1" && return 0
    sleep 0.2
    i=$((i + 1))
  done
  return 1
}
# A pane running the command line; the terminal's own suspend key is off,
# as a Windows console has none, so that Ctrl-Z reaches the console.
start() {
  t kill-server
  runs=$((runs + 1))
  socket=teku-console-$$-$runs
  t new-session -d -s pane -x 160 -y 30 "stty susp undef; $1; echo EXIT=\$?; sleep 60"
}
keys() { t send-keys -t pane "$@"; }

# Code page 932: the start line, Japanese typed, the stop hint after a
# message, the lines after it read and ignored, the end word.
start "wine '$exe'"
wait_for "teku: 計算する文を 1 行ずつ入力してください。「終わり」または Ctrl-Z で終了します。" ||
  fail "no start line at the console"
keys 'たす3' Enter
wait_for "スタックが空です" || fail "no message for たす typed in Japanese"
wait_for "teku: 評価を止めました。以降の行は評価されません。「終わり」または Ctrl-Z で終了します。" ||
  fail "no stop hint"
keys '4' Enter '終わり' Enter
wait_for "EXIT=0" || fail "the end word did not end the run with status 0"

# Tab completes teku's words (ReadConsoleW's wake-up on Tab): one candidate
# completes the word; several complete what they share, and a second Tab
# lists them and shows the line again, where typing goes on.
start "wine '$exe'"
wait_for "teku: 計算する" || fail "no start line (Tab)"
keys '5の階' Tab
wait_for "5の階乗" || fail "Tab did not complete 階 to 階乗"
keys Enter '2の逆双曲線余' Tab
sleep 0.5
keys Tab
wait_for "逆双曲線余弦  逆双曲線余割  逆双曲線余接" || fail "the second Tab did not list the candidates"
keys '弦' Enter
wait_for "2の逆双曲線余弦" || fail "the line was not shown again after the list"
keys '全表示' Enter
wait_for "     1.31695789692" || fail "the completed line was not evaluated"
wait_for "               120" || fail "5の階乗 was not evaluated"
keys '終わり' Enter
wait_for "EXIT=0" || fail "Tab: no end"

# Ctrl-Z then Enter ends the input; the run writes its value.
start "wine '$exe'"
wait_for "teku: 計算する" || fail "no start line (Ctrl-Z)"
keys '3と4をたす' Enter
keys C-z
keys Enter
wait_for "EXIT=0" || fail "Ctrl-Z Enter did not end the input"
t capture-pane -t pane -p | grep -qx '                 7' || fail "Ctrl-Z Enter: no 7 written"

# Ctrl-C ends the run at once, with Windows' status for it
# (STATUS_CONTROL_C_EXIT, 0xC000013A, of which wine passes the low byte);
# the value is not written.
start "wine '$exe'"
wait_for "teku: 計算する" || fail "no start line (Ctrl-C)"
keys '3と4をたす' Enter
sleep 0.5
keys C-c
wait_for "EXIT=58" || fail "Ctrl-C did not end the run with STATUS_CONTROL_C_EXIT"
if t capture-pane -t pane -p | grep -qx '                 7'; then fail "Ctrl-C: the value was written"; fi

# The console's code page stands for the locale: an argument typed at a
# console on code page 932 is Shift-JIS, and a character CP932 lacks is the
# geta mark (as on Linux); on 65001 the run is in UTF-8, which shows in the
# bytes of its output to a file.
out=$(mktemp /tmp/teku-console-XXXXXX)
win_out=$(winepath -w "$out" 2>/dev/null)
win_exe=$(winepath -w "$exe" 2>/dev/null)
start "wine '$exe' '3表示(🍣)'"
wait_for "EXIT=0" || fail "argument run (932)"
t capture-pane -t pane -p | grep -qF '3  (〓)' || fail "code page 932: 🍣 is not 〓"
start "wine cmd /c '$win_exe 3表示(①) > $win_out'"
wait_for "EXIT=0" || fail "argument run to a file (932)"
[ "$(od -An -tx1 "$out" | tr -d ' \n')" = "$(printf '                 3  (\207\100)\n                 3\n' | od -An -tx1 | tr -d ' \n')" ] ||
  fail "code page 932: the output file is not Shift-JIS"
start "wine cmd /c 'chcp 65001 >nul & $win_exe 3表示(①) > $win_out'"
wait_for "EXIT=0" || fail "argument run to a file (65001)"
[ "$(cat "$out")" = "$(printf '                 3  (①)\n                 3')" ] || fail "code page 65001: the output file is not UTF-8"
rm -f "$out"

# Standard output to a file while the input is typed: the hint names the
# file, as Windows names it.
dir=$(mktemp -d /tmp/teku-console-XXXXXX)
start "cd '$dir' && wine cmd /c '$win_exe > 答え.txt'"
wait_for "teku: 計算する" || fail "no start line (output to a file)"
keys 'たす' Enter
wait_for "（報告はファイル $(winepath -w "$dir/答え.txt" 2>/dev/null) にあります）" || fail "the hint does not name the file"
keys '終わり' Enter
wait_for "EXIT=0" || fail "output to a file: no end"
iconv -f CP932 -t UTF-8 "$dir/答え.txt" | grep -qx "スタックが空です" || fail "the message is not in the file, in Shift-JIS"
rm -rf "$dir"

# The help text at a console, by /? and by -h.
start "wine '$exe' /?"
wait_for "EXIT=0" || fail "/? did not end"
t capture-pane -t pane -p | grep -qF 'TEKU.EXE (ver 1.01)' || fail "/? wrote no help"
start "wine '$exe' -h"
wait_for "EXIT=0" || fail "-h did not end"
t capture-pane -t pane -p | grep -qF 'TEKU.EXE (ver 1.01)' || fail "-h wrote no help"

[ $failures -eq 0 ] && echo "console: all cases as they should be"
exit $((failures != 0))
