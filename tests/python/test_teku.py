"""The Python module against the built program: evaluate is command-
parameter mode, a Conversation is conversation mode."""
import ast
import doctest
import os
import pathlib
import subprocess
import sys
import threading
from fractions import Fraction

import pytest

import teku

TEKU = os.environ["TEKU_BINARY"]
STUB = pathlib.Path(teku.__file__).with_name("_teku.pyi")
SJIS_ADD = "3と4をたす".encode("cp932")


def program(args, stdin=b"", lang="C.UTF-8"):
    """What the built program writes, decoded as the module decodes it."""
    env = {k: v for k, v in os.environ.items() if not k.startswith(("LANG", "LC_"))}
    env["LANG"] = lang
    return subprocess.run([TEKU, *args], input=stdin, env=env, capture_output=True, check=True).stdout


@pytest.mark.parametrize(
    "text",
    ["3と4をたす", "1を3でわる", "2 平方根 表示(根) 2 かける", "1 2 3 全表示", "たす", "1 0 わる", "", "終わり",
     "HELP"],
)
def test_evaluate_writes_what_the_program_writes(text):
    assert teku.evaluate(text) == program([text]).decode("utf-8")


@pytest.mark.parametrize("option", ["-h", "/?", "?", "help", "--version"])
def test_help_options_apply_only_when_asked(option):
    assert teku.evaluate(option, help_options=True) == program([option]).decode("utf-8")
    # Otherwise the text is a sentence: the program evaluates it as one
    # after a comment, which keeps it from being an option.
    assert teku.evaluate(option) == program(["{}" + option]).decode("utf-8")
    assert teku.evaluate(option) != program([option]).decode("utf-8")


@pytest.mark.parametrize(
    "lang,language,encoding",
    [("C.UTF-8", "en", "utf-8"), ("ja_JP.UTF-8", "ja", "utf-8"), ("ja_JP.SJIS", "ja", "shift_jis")],
)
def test_help_text_is_the_programs_in_its_locale(lang, language, encoding):
    for option in ["--help", "-h", "--version"]:
        got = teku.help_text(option, language=language, encoding=encoding)
        assert got.encode("cp932" if encoding == "shift_jis" else "utf-8") == program([option], lang=lang), option
    assert teku.help_text("3と4をたす", language=language) == ""
    with pytest.raises(ValueError):
        teku.help_text("--help", language="fr")


@pytest.mark.parametrize(
    "text,codec",
    [(SJIS_ADD, "cp932"), (SJIS_ADD + " たす".encode("cp932"), "cp932"), ("3と4をたす たす".encode(), "utf-8")],
)
def test_evaluate_takes_bytes_as_they_are(text, codec):
    assert teku.evaluate(text) == program([text]).decode(codec)


def test_shift_jis_option_decides_until_a_line_does():
    # ASCII decides nothing: the report is written in Shift-JIS and read back.
    assert teku.evaluate("+ - 1", encoding="shift_jis") == program(["+ - 1"], lang="ja_JP.SJIS").decode("cp932")
    with pytest.raises(ValueError):
        teku.evaluate("1", encoding="latin-1")
    with pytest.raises(TypeError):
        teku.evaluate(12)


@pytest.mark.parametrize(
    "lines",
    [["3", "4", "たす", "終わり"], ["3と4をたす", "2 かける 表示", "1 ひく"], ["たす", "3", "終了"],
     [" 終わり", "5", "おわり", "6"], ["1 2 全表示", "3"], []],
)
def test_conversation_writes_what_conversation_mode_writes(lines):
    c = teku.Conversation()
    out = "".join(c.feed(line) for line in lines) + c.finish()
    assert out == program([], "".join(line + "\n" for line in lines).encode()).decode("utf-8")


def test_conversation_keeps_80_bit_values_exactly():
    c = teku.Conversation()
    assert c.feed("1 3 わる") == ""
    third = Fraction(round(Fraction(1, 3) * 2**65), 2**65)  # 1/3 to 64 significant bits
    assert c.stack_exact == [third]
    assert c.stack == [float(third)]
    c.feed("2 かける 1e-4000 -2.5")
    assert c.depth == 3
    assert c.stack_exact[0] == 2 * third
    assert c.stack_exact[2] == Fraction(-5, 2)
    assert 0 < c.stack_exact[1] < Fraction(1, 10**3999)  # beyond a float's range
    assert c.stack[1] == 0.0


def test_stop_end_and_reset():
    c = teku.Conversation()
    assert c.feed("たす") == "スタックが空です\n"
    assert c.stopped and not c.ended
    assert c.feed("3 表示") == ""
    c.reset()
    assert not c.stopped and c.stack == []
    assert c.feed("6 表示\n終わり\n7 表示") == "                 6\n" * 2
    assert c.ended
    assert c.feed("8 表示") == "" and c.finish() == ""
    c.reset()
    assert c.feed("9") == "" and c.finish() == "                 9\n"


def test_conversation_in_shift_jis():
    c = teku.Conversation()
    assert c.feed(SJIS_ADD + " たす".encode("cp932")) == "スタックが空です\n"
    assert c.encoding == "shift_jis"
    c = teku.Conversation(encoding="shift_jis")
    assert c.encoding == "shift_jis"
    assert c.finish() == program([], b"", lang="ja_JP.SJIS").decode("cp932")


def test_conversations_on_threads_write_what_each_writes_alone():
    def run(seed):
        c = teku.Conversation()
        out = []
        for i in range(200):
            out.append(c.feed(f"{(i * 7 + seed) % 13 + 1}.{i % 10} 正弦 表示 {seed} たす"))
            if i % 20 == 19:
                out.append(c.finish())
                c.reset()
        return "".join(out)

    alone = [run(seed) for seed in range(4)]
    together = [None] * 4

    def work(seed):
        together[seed] = run(seed)

    threads = [threading.Thread(target=work, args=(seed,)) for seed in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert together == alone
    assert len(set(alone)) == 4


def test_stubs_name_what_the_module_has():
    tree = ast.parse(STUB.read_text())
    stub_names = {n.name for n in tree.body if isinstance(n, (ast.FunctionDef, ast.ClassDef))}
    stub_names |= {n.target.id for n in tree.body if isinstance(n, ast.AnnAssign)}
    module = teku._teku
    assert stub_names == {name for name in dir(module) if not name.startswith("_")} | {"__version__"}
    stub_class = next(n for n in tree.body if isinstance(n, ast.ClassDef) and n.name == "Conversation")
    members = {n.name for n in stub_class.body if isinstance(n, ast.FunctionDef)} - {"__init__"}
    assert members == {name for name in dir(teku.Conversation) if not name.startswith("_")}
    assert (pathlib.Path(teku.__file__).parent / "py.typed").exists()
    assert teku.__version__ == os.environ["TEKU_VERSION"]


NONE = teku.Report.NONE


@pytest.mark.parametrize(
    "text,expected",
    [("3と4をプラス", [("3", "number", 3, 1, NONE), ("と", "skipped", None, 0, NONE), ("4", "number", 4, 2, NONE),
                      ("を", "skipped", None, 0, NONE), ("プラス", "skipped", None, 0, NONE)]),
     ("1を3でわる", [("1", "number", 1, 1, NONE), ("を", "skipped", None, 0, NONE), ("3", "number", 3, 2, NONE),
                    ("で", "skipped", None, 0, NONE), ("わる", "word", None, 1, NONE)]),
     ("たす 5", [("たす", "word", None, 0, teku.Report.EMPTY_STACK), (" ", "skipped", None, 0, NONE),
                ("5", "number", None, 0, NONE)]),
     ("1 全表示 2", [("1", "number", 1, 1, NONE), (" ", "skipped", None, 0, NONE),
                   ("全表示", "word", None, 1, teku.Report.SHOW_ALL), (" ", "skipped", None, 0, NONE),
                   ("2", "number", None, 0, NONE)])],
)
def test_explain_gives_the_pieces(text, expected):
    pieces = teku.explain(text)
    assert [(p.text, p.kind, p.value, p.depth, p.report) for p in pieces] == expected
    assert all(text[p.begin:p.end] == p.text for p in pieces)
    # After the piece that stopped the evaluation nothing is evaluated.
    stop = next((i for i, p in enumerate(pieces) if p.report != NONE), len(pieces) - 1)
    assert [p.evaluated for p in pieces] == [True] * (stop + 1) + [False] * (len(pieces) - stop - 1)


def test_explain_keeps_the_step_limit():
    pieces = teku.explain("2147483647複写組合せ", step_limit=1000)
    assert pieces[-1].kind == "word" and pieces[-1].report == teku.Report.LIMIT


def test_explain_words_and_exact_values():
    pieces = teku.explain("0.1 円周率 たす")
    c = teku.Conversation()
    c.feed("0.1")
    assert pieces[0].value == c.stack_exact[0]
    words = [(p.operation, p.operation_name) for p in pieces if p.kind == "word"]
    assert words == [(12, "円周率 π"), (1, "加算")]
    assert [p.operation_name for p in teku.explain("3 4 足 5 和")[4::4]] == ["加算", "加算"]
    assert teku.explain("3")[0].operation is None and teku.explain("3")[0].operation_name is None
    assert isinstance(pieces[0], teku.Piece)


def test_explain_bytes_gives_byte_offsets():
    pieces = teku.explain(SJIS_ADD)
    assert [(p.text, p.begin, p.end) for p in pieces] == [
        (b"3", 0, 1), ("と".encode("cp932"), 1, 3), (b"4", 3, 4), ("を".encode("cp932"), 4, 6),
        ("たす".encode("cp932"), 6, 10)]


@pytest.mark.parametrize("text", ["3と4をプラス", "{税込み}100 表示（小計）8 かけて3をたす", "3をたして4", "1 2 全表示 3"])
def test_explain_pieces_are_the_rows_of_the_program(text):
    table = program(["--explain", text]).decode("utf-8").split("── 通常の出力 ──")[0]
    rows = [line.split("」")[0][1:] for line in table.splitlines()[1:] if line.startswith("「")]
    assert rows == [p.text for p in teku.explain(text) if p.text.strip(" \u3000")]


@pytest.mark.parametrize("text,expected", [
    ("3と4をプラス", [("プラス", "unknown-word", "「プラス」は読み飛ばしました。足し算は「たす」と書きます"),
                      ("", "left-values", "スタックに値が 2 個残っています: [3 4]")]),
    ("三たす四", [("三", "kanji-numeral", "数字で「3」と書きます"), ("たす", "report", "スタックは空でした"),
                  ("四", "kanji-numeral", "数字で「4」と書きます")]),
    ("プラスチック", []),
    ("3と4をたす", []),
])
def test_hints_give_kind_place_and_message(text, expected):
    hints = teku.hints(text)
    assert [(h.text, h.kind) for h in hints] == [(t, k) for t, k, _ in expected]
    assert all(says in h.message for h, (_, _, says) in zip(hints, expected))
    assert all(text[h.begin:h.end] == h.text and isinstance(h, teku.Hint) for h in hints)
    # The values left at the end are about the end of the text.
    assert all(h.begin == h.end == len(text) for h in hints if h.kind == "left-values")


@pytest.mark.parametrize("text", ["3と4をプラス", "3かける4", "半径3の円の面積", "3万円と2万円をたす", "30度の正弦"])
def test_hints_are_the_lines_of_the_program(text):
    env = {k: v for k, v in os.environ.items() if not k.startswith(("LANG", "LC_"))}
    env["LANG"] = "C.UTF-8"
    err = subprocess.run([TEKU, "--hints", text], env=env, capture_output=True, check=True).stderr
    assert err.decode("utf-8") == "".join(f"teku: {h.message}\n" for h in teku.hints(text))


def test_hints_of_bytes_and_their_limits():
    hints = teku.hints("3と4をプラス".encode("cp932"))
    assert [(h.text, h.begin, h.end) for h in hints] == [("プラス".encode("cp932"), 6, 12), (b"", 12, 12)]
    assert hints[0].message == teku.hints("3と4をプラス")[0].message
    assert teku.hints("3+4", encoding="cp932")[0].message == "「3+4」の「+」は読み飛ばしました。足し算は「3と4をたす」と書きます"
    assert [h.kind for h in teku.hints("10と5の組合せ 3")] == ["left-values"]
    assert teku.hints("10と5の組合せ 3", step_limit=2) == []
    for call in (teku.hints, teku.explain):
        with pytest.raises(TypeError):
            call(3)


def readme_block(heading, language):
    text = (pathlib.Path(os.environ["TEKU_SOURCE_DIR"]) / "README.md").read_text()
    section = text.split(f"\n## {heading}\n", 1)[1].split("\n## ", 1)[0]
    return section.split(f"```{language}\n", 1)[1].split("```\n", 1)[0]


def test_readme_python_example_shows_what_the_module_returns():
    block = readme_block("Using teku from Python", "pycon")
    test = doctest.DocTestParser().get_doctest(block, {}, "README.md", "README.md", 0)
    assert len(test.examples) >= 10
    runner = doctest.DocTestRunner()
    runner.run(test)
    assert runner.failures == 0


def test_module_docstring_examples():
    assert doctest.testmod(teku).failed == 0


@pytest.mark.skipif("TEKU_FRONT_DOORS" not in os.environ, reason="needs the suite's driver of the C++ and C calls")
def test_the_four_front_doors_agree_on_random_inputs():
    # The program, the C++ and C interfaces and this module on the
    # differential's random inputs (fuzz/front_doors.py): the same bytes,
    # and report codes that name the messages written. A fixed seed, so that
    # a failure replays; the tool runs any number of cases by hand.
    tool = pathlib.Path(os.environ["TEKU_SOURCE_DIR"]) / "fuzz" / "front_doors.py"
    run = subprocess.run([sys.executable, str(tool), TEKU, os.environ["TEKU_FRONT_DOORS"], "--cases", "3000",
                          "--seed", "50", "--jobs", "2"], capture_output=True, text=True)
    assert run.returncode == 0, run.stdout + run.stderr
    assert "3000 cases, the four doors agree" in run.stdout
