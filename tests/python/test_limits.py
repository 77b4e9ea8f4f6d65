"""What stopped an evaluation (teku.Report), the step limit, Ctrl-C and
interrupt(), byte streams through write(), exact values, and a conversation
shared by threads."""
import enum
import os
import pathlib
import random
import re
import subprocess
import sys
import threading
import time
from fractions import Fraction

import pytest

import teku
from helpers import CODEC, program

Report = teku.Report
LONG = "2147483647複写組合せ"  # C(2^31 − 1, 2^31 − 1): 2^31 steps, some seconds
LIMIT_LINE = "計算の上限に達しました\n"
# The message of each report, as the program writes it.
MESSAGES = {Report.EMPTY_STACK: "スタックが空です\n", Report.MALFORMED_NUMBER: "数値表現が正しくありません\n",
            Report.OUT_OF_RANGE: "数値が範囲外です\n", Report.LIMIT: LIMIT_LINE}


def test_report_is_an_enum_numbered_as_the_c_interface():
    assert issubclass(Report, enum.Enum)
    header = (pathlib.Path(os.environ["TEKU_SOURCE_DIR"]) / "include/teku/teku_c.h").read_text()
    numbers = {name: int(n) for name, n in re.findall(r"TEKU_REPORT_(\w+) = (\d+)", header)}
    assert numbers == {member.name: member.value for member in Report}
    # The stub declares the members the module takes from teku's table.
    stub = (pathlib.Path(teku.__file__).parent / "_teku.pyi").read_text()
    declared = re.search(r"class Report\(enum.Enum\):\n((?:    \w+ = \d+\n)+)", stub).group(1)
    assert dict(re.findall(r"(\w+) = (\d+)", declared)) == {m.name: str(m.value) for m in Report}


REPORTS = [
    ("3と4をたす", Report.NONE), ("たす", Report.EMPTY_STACK), ("3 たす 4", Report.EMPTY_STACK),
    ("-x", Report.MALFORMED_NUMBER), ("1 0 わる", Report.OUT_OF_RANGE), ("1 2 全表示", Report.SHOW_ALL),
    ("2000 階乗", Report.OUT_OF_RANGE), ("", Report.NONE),
]


@pytest.mark.parametrize("text,report", REPORTS)
def test_each_call_says_what_stopped_it(text, report):
    expected = program([text]).decode()
    assert teku.evaluate_with_report(text) == (expected, report, "utf-8")
    sjis = teku.evaluate_with_report(text.encode("cp932"))
    assert sjis.report is report and sjis.text == expected
    if report in MESSAGES:
        assert expected.endswith(MESSAGES[report])
    c = teku.Conversation()
    assert c.report is Report.NONE
    out = c.feed(text)
    assert c.report is report and c.stopped == (report is not Report.NONE)
    assert out + c.finish() == program([], text.encode()).decode()
    assert c.report is report  # kept after finish
    c.reset()
    assert c.report is Report.NONE


@pytest.mark.parametrize("text", ["10 3 組合せ", "12 4 組み合わせ", "6 階乗", "9 4 順列", "5 3 重複組合せ",
                                  "7 2 重複組み合わせ", "4 3 重複順列", "4 階乗 3 階乗 たす"])
def test_a_step_limit_stops_exactly_where_the_steps_run_out(text):
    unlimited = teku.evaluate_with_report(text)
    assert unlimited.report is Report.NONE
    results = [teku.evaluate_with_report(text, step_limit=n) for n in range(1, 40)]
    enough = next(n for n, r in enumerate(results, 1) if r.report is not Report.LIMIT)
    # Below the steps the text needs, the report; from there on, the result
    # without a limit.
    assert all(r == (LIMIT_LINE, Report.LIMIT, "utf-8") for r in results[:enough - 1])
    assert all(r == unlimited for r in results[enough - 1:])
    c = teku.Conversation(step_limit=enough)
    for _ in range(3):  # each call has the whole limit
        c.feed(text + " 表示")
    assert c.report is Report.NONE and c.depth == 3
    c = teku.Conversation(step_limit=max(1, enough - 1))
    assert c.feed(text) + c.finish() == (LIMIT_LINE if enough > 1 else program([text]).decode())


@pytest.mark.parametrize("encoding", ["utf-8", "cp932"])
def test_a_long_count_stops_at_its_limit_in_either_encoding(encoding):
    result = teku.evaluate_with_report(LONG.encode(encoding), step_limit=10**6)
    assert result.report is Report.LIMIT and result.text == LIMIT_LINE
    assert result.encoding == ("shift_jis" if encoding == "cp932" else "utf-8")
    c = teku.Conversation(step_limit=10**6)
    assert c.feed(LONG.encode(encoding)) == LIMIT_LINE and c.stopped and c.depth == 0


@pytest.mark.parametrize("limit,stops", [(0, False), (100000, False), (99999, True), (70000, True), (65536, True),
                                         (65535, True), (200000, False)])
def test_a_count_of_more_than_65536_steps_keeps_its_limit(limit, stops):
    # C(100001, 100000) = 100001, in 100000 steps: more than a short try
    # takes, so the limit is the caller's alone.
    text = "100001 100000 組合せ"
    expected = (LIMIT_LINE, Report.LIMIT, "utf-8") if stops else (program([text]).decode(), Report.NONE, "utf-8")
    assert teku.evaluate_with_report(text, step_limit=limit) == expected
    c = teku.Conversation(step_limit=limit)
    assert c.feed(text) + c.finish() == expected[0]


@pytest.mark.parametrize("limit", [-1, 1.5, "10"])
def test_a_step_limit_is_a_whole_number_of_zero_or_more(limit):
    with pytest.raises(TypeError):
        teku.evaluate("1", step_limit=limit)
    with pytest.raises(TypeError):
        teku.Conversation(step_limit=limit)


CTRL_C = r"""
import os, signal, sys, threading, teku
c = teku.Conversation()
calls = {"feed": lambda: c.feed(TEXT), "write": lambda: c.write(TEXT + "\n"), "evaluate": lambda: teku.evaluate(TEXT)}
threading.Timer(0.2, os.kill, (os.getpid(), signal.SIGINT)).start()
try:
    calls[sys.argv[1]]()
except KeyboardInterrupt:
    print("KeyboardInterrupt", c.report.name, c.stopped)
else:
    print("returned", c.report.name, c.stopped)
"""


@pytest.mark.parametrize("call", ["feed", "write", "evaluate"])
@pytest.mark.parametrize("text", [LONG, "2 2147483646 重複組合せ"])
def test_ctrl_c_stops_a_long_call_with_keyboard_interrupt(call, text):
    script = CTRL_C.replace("TEXT", repr(text))
    # The timeout only keeps a call that never stops from holding the suite up.
    done = subprocess.run([sys.executable, "-c", script, call], capture_output=True, text=True, timeout=120)
    assert done.stderr == "" and done.returncode == 0
    # The evaluation itself stopped (the report says so), not just the
    # exception waited for its end.
    expected = "KeyboardInterrupt NONE False" if call == "evaluate" else "KeyboardInterrupt LIMIT True"
    assert done.stdout == expected + "\n"


def test_ctrl_c_between_calls_leaves_the_next_call_alone():
    c = teku.Conversation()
    assert c.feed("10 3 組合せ 表示") == program(["10 3 組合せ"]).decode()
    assert c.report is Report.NONE


def run_until_interrupted(c, call):
    """Runs call on a thread, interrupting it until it stops; its result."""
    started, done, result = threading.Event(), threading.Event(), []

    def work():
        started.set()
        result.append(call())
        done.set()

    worker = threading.Thread(target=work)
    worker.start()
    started.wait()
    for _ in range(12000):  # a bound only against a hang
        c.interrupt()
        if done.wait(0.01):
            break
    worker.join()
    return result[0]


@pytest.mark.parametrize("call", ["feed", "write"])
def test_interrupt_stops_a_call_on_another_thread(call):
    c = teku.Conversation()
    out = run_until_interrupted(c, lambda: getattr(c, call)(LONG + "\n"))
    assert out == LIMIT_LINE and c.report is Report.LIMIT
    c.reset()
    assert c.feed("3と4をたす 表示") == "                 7\n"  # the flag does not outlive its call


READ_WHILE_FED = r"""
import threading, time, teku

def attempt():
    c = teku.Conversation()
    feeding, fed, reads_done = threading.Event(), threading.Event(), threading.Event()

    def feed():
        feeding.set()
        c.feed(LONG)
        fed.set()

    def read():
        # Each of these waits for the feed to end; none may hold the
        # interpreter meanwhile.
        for name in ["depth", "stopped", "ended", "encoding", "stack", "stack_exact", "report"]:
            getattr(c, name)
        c.reset()
        reads_done.set()

    feeder = threading.Thread(target=feed)
    feeder.start()
    feeding.wait()
    time.sleep(0.05)  # into the feed
    reader = threading.Thread(target=read)
    reader.start()
    ticks = 0
    for _ in range(20):
        time.sleep(0.005)
        ticks += 1
    # This thread ran Python while the reader waited on the feed.
    seen = (ticks, fed.is_set(), reader.is_alive())
    while not fed.is_set():
        c.interrupt()
        fed.wait(0.01)
    feeder.join()
    reader.join()
    return seen, (reads_done.is_set(), c.stopped)  # the reader's reset came after the feed

for _ in range(5):
    seen, after = attempt()
    if seen[2] or seen[1]:  # else the reader was done before the feed began: again
        break
print(*seen)
print(*after)
"""


def test_reading_a_conversation_while_another_thread_feeds_it_lets_python_run():
    script = READ_WHILE_FED.replace("LONG", repr(LONG))
    # The timeout only keeps a deadlock from holding the suite up.
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120)
    assert (done.stdout, done.stderr) == ("20 False True\nTrue False\n", "")


EXACT = [
    ("18446744073709551615", Fraction(2**64 - 1)),  # all 64 bits of the significand
    ("-9223372036854775809", Fraction(-(2**63 + 1))),
    ("1 1024 わる", Fraction(1, 1024)),
    ("-0.375", Fraction(-3, 8)),
    ("2 1 ひく 3 わる", None),  # 1/3 to 64 bits, below
    ("0", Fraction(0)),
]


@pytest.mark.parametrize("text,value", EXACT)
def test_stack_exact_is_the_value_from_its_bits(text, value):
    c = teku.Conversation()
    c.feed(text)
    if value is None:
        value = Fraction(round(Fraction(1, 3) * 2**65), 2**65)
    assert c.stack_exact == [value]
    assert c.stack == [float(value)]


def test_stack_exact_of_a_subnormal_uses_the_smallest_exponent():
    c = teku.Conversation()
    c.feed("1e-4940 3.6e-4951")
    tiny, tiniest = c.stack_exact
    # Below the normal range, and a multiple of its smallest step 2^-16445
    # (exponent field 0 scales as 1 does).
    assert 0 < tiny < Fraction(1, 2**16382) and (2**16445 * tiny).denominator == 1
    assert tiniest == Fraction(1, 2**16445)
    assert c.stack == [0.0, 0.0]


def cuts_of(data, rng):
    cuts = sorted(rng.sample(range(1, len(data)), min(len(data) - 1, rng.randint(0, 6)))) if len(data) > 1 else []
    return [data[a:b] for a, b in zip([0] + cuts, cuts + [len(data)])]


def test_writes_cut_anywhere_give_what_one_feed_gives():
    rng = random.Random(8)
    fragments = ["3", "12.5", "たす", "ひく", "表示", "表示（答え）", "平方根", "全表示", "{メモ}", "2乗", "と", " ",
                 "終わり"]
    for _ in range(300):
        text = b"".join("".join(rng.choice(fragments) for _ in range(rng.randint(0, 4))).encode(
            rng.choice(["utf-8", "cp932"])) + rng.choice([b"\n", b"\r\n", b"\r"]) for _ in range(rng.randint(1, 4)))
        text = text[:-1] if rng.random() < 0.3 else text  # a last line with no line end
        whole = teku.Conversation()
        expected = whole.feed(text) + whole.finish()
        pieces = teku.Conversation()
        assert "".join(pieces.write(p) for p in cuts_of(text, rng)) + pieces.finish() == expected, text
    # Every cut of one mixed text, a character cut in two included.
    text = "1 表示（一）\n".encode() + "2 表示（二）\r\n".encode("cp932") + "3 表示（三）".encode()
    whole = teku.Conversation()
    expected = whole.feed(text) + whole.finish()
    assert expected == "".join(["                 1  （一）\n", "                 2  （二）\n", "                 3  （三）\n",
                                "                 3\n"])
    for cut in range(1, len(text)):
        c = teku.Conversation()
        assert c.write(text[:cut]) + c.write(text[cut:]) + c.finish() == expected, cut


def test_the_step_limit_bounds_a_call_of_many_lines_as_a_whole():
    # 1,000 lines of 「999999 複写 組合せ 表示」: each takes fewer steps than
    # the limit, all of them together more. One call is one limit, as in
    # C++: the report comes after the first few lines, not after them all.
    text = "999999 複写 組合せ 表示\n" * 1000
    for encoding, data in (("utf-8", text), ("shift_jis", text.encode("cp932"))):
        for call in ("feed", "write"):
            c = teku.Conversation(encoding=encoding, step_limit=10**6)
            out = getattr(c, call)(data)
            assert c.report is Report.LIMIT, (encoding, call)
            assert out.endswith(LIMIT_LINE) and out.count("\n") < 10, (encoding, call)
            assert c.finish() == ""


def test_a_line_held_in_shift_jis_reads_in_the_encoding_it_sets():
    # 表示 in Shift-JIS held, then UTF-8 that ends its line and writes a line
    # of its own: each stretch read in its own encoding, in pieces as whole.
    held, rest = "表示".encode("cp932"), "(メモ)\n…\n表示".encode()
    expected = program([], held + rest)
    for encoding in ("utf-8", "shift_jis"):
        c = teku.Conversation(encoding=encoding)
        got = c.write(held) + c.write(rest) + c.finish()
        whole = teku.Conversation(encoding=encoding)
        assert got == whole.feed(held + rest) + whole.finish()
        lines = expected.split(b"\n")
        assert got == "\n".join([lines[0].decode("cp932")] + [x.decode() for x in lines[1:]])


def test_write_holds_an_unfinished_line_and_feed_completes_it():
    c = teku.Conversation()
    assert c.write("3と4を") == "" and c.depth == 0
    assert c.write("たす 表") == ""
    assert c.feed("示") == "                 7\n"
    assert c.write("5") == "" and c.finish() == "                 5\n"
