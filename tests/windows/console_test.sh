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
# The screen holds \$2 lines that are the text (grep -x), within 30 s.
wait_for_lines() {
  i=0
  while [ $i -lt 150 ]; do
    [ "$(t capture-pane -t pane -p | grep -cxF -- "$1")" -ge "$2" ] && return 0
    sleep 0.2
    i=$((i + 1))
  done
  return 1
}
# (capture-pane drops the spaces that end a line: a prompt is looked for
# without its last.)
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

# Ctrl-C while typing drops the line being typed, and a new prompt
# begins; the conversation goes on.
start "wine '$exe'"
wait_for "teku>" || fail "no prompt"
keys '3と4'
wait_for "teku> 3と4" || fail "Ctrl-C while typing: the text typed is not shown"
keys C-c
keys '5 表示' Enter
wait_for "                 5" || fail "Ctrl-C while typing: the next line was not evaluated"
keys '終わり' Enter
wait_for "EXIT=0" || fail "Ctrl-C while typing: no end"
[ "$(t capture-pane -t pane -p | grep -cx '                 5')" = 2 ] || fail "Ctrl-C while typing: 5 not shown by 表示 and at the end"
if t capture-pane -t pane -p | grep -qx '                 4'; then fail "Ctrl-C while typing: the dropped line was evaluated"; fi

# Ctrl-C while a line is evaluated (a combination of 2147483647 things
# takes half a minute) stops it with the limit report; the conversation
# goes on, the prompt says that the evaluation has stopped, and Ctrl-_
# takes the line back: the stack as before it, and the line typed again,
# to be mended (here wiped, its 15 characters, and another typed).
start "wine '$exe'"
wait_for "teku>" || fail "no prompt (Ctrl-C while evaluating)"
keys '2147483647複写組合せ' Enter
sleep 1
keys C-c
wait_for "計算の上限に達しました" || fail "Ctrl-C did not stop the evaluation"
wait_for "teku（止まっています。Ctrl-_ で取り消し）>" || fail "the prompt does not say that the evaluation stopped"
keys C-_
wait_for "teku: 「2147483647複写組合せ」を取り消しました。スタックはその行の前に戻りました" ||
  fail "Ctrl-_ did not take back the stopped line"
wait_for_lines "teku> 2147483647複写組合せ" 2 || fail "the line taken back is not in the editor"
i=0
while [ $i -lt 15 ]; do keys BSpace; i=$((i + 1)); done
keys '8 表示' Enter
wait_for "                 8" || fail "the line after the take-back was not evaluated"
keys '終わり' Enter
wait_for "EXIT=0" || fail "Ctrl-C while evaluating: no end"
[ "$(t capture-pane -t pane -p | grep -cx '                 8')" = 2 ] || fail "after the take-back: 8 not shown by 表示 and at the end"

# The take-back key after スタックが空です: the stack and the stop flag as
# before the line, the line mended; a line that changed nothing taken back;
# then nothing more to take back.
start "wine '$exe'"
wait_for "teku>" || fail "no prompt (take-back)"
keys '3' Enter 'かける4' Enter
wait_for "スタックが空です" || fail "take-back: no report"
wait_for "teku（止まっています。Ctrl-_ で取り消し）>" || fail "take-back: no stop prompt"
keys C-_
wait_for "teku: 「かける4」を取り消しました。スタックはその行の前に戻りました" || fail "Ctrl-_ did not take back かける4"
wait_for_lines "teku> かける4" 2 || fail "かける4 is not in the editor again"
keys BSpace BSpace BSpace BSpace '4かける' Enter
keys '表示' Enter
wait_for "                12" || fail "the mended line was not evaluated"
keys C-_
wait_for "「表示」を取り消しました" || fail "Ctrl-_ did not take back 表示"
wait_for_lines "teku> 表示" 2 || fail "表示 is not in the editor again"
keys BSpace BSpace C-_
wait_for "teku: 取り消す行がありません" || fail "a second Ctrl-_ found a line to take back"
keys '終わり' Enter
wait_for "EXIT=0" || fail "take-back: no end"
[ "$(t capture-pane -t pane -p | grep -cx '                12')" = 2 ] || fail "take-back: 12 not shown by 表示 and at the end"

# A run that reads no typed lines keeps Windows' own Ctrl-C: here a pipe
# at a console, in a long evaluation, ends at once with Windows' status for
# it (STATUS_CONTROL_C_EXIT, 0xC000013A, of which wine passes the low
# byte); the value of the line before is not written.
start "printf '3と4をたす\\n2147483647複写組合せ\\n' | wine '$exe'"
sleep 3
keys C-c
wait_for "EXIT=58" || fail "Ctrl-C did not end a piped run with STATUS_CONTROL_C_EXIT"
if t capture-pane -t pane -p | grep -qx '                 7'; then fail "Ctrl-C (pipe): the value was written"; fi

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
