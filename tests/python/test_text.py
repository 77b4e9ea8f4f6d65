"""Text in and out of the module: what it takes, how it decodes what teku
writes, and the encodings it names."""
import array
import random
import subprocess
import sys

import pytest

import teku
from helpers import CODEC, program

SJIS = "cp932"
# 表示 with an annotation of two bytes that are no Shift-JIS character: teku
# echoes them, so no str holds that output.
BAD_SJIS_LINE = "3 表示（".encode(SJIS) + b"\x85\x40" + "）".encode(SJIS)


def line_by_line(lines):
    """Each line fed on its own, then finish(), with the encoding each output
    is in: the pieces a conversation writes for the lines."""
    c = teku.Conversation()
    pieces = []
    for line in lines:
        out = c.feed(line)
        pieces.append((out, CODEC[c.encoding]))
    codec = CODEC[c.encoding]
    pieces.append((c.finish(), codec))
    return pieces


def check_one_feed_reads_lines_in_their_encodings(lines):
    whole = b"".join(lines)
    pieces = line_by_line(lines)
    # The lines alone, each read back to bytes in its encoding, are what the
    # program writes for the whole input ...
    assert b"".join(out.encode(codec) for out, codec in pieces) == program([], whole), whole
    # ... and one feed of the whole reads each line's output as they do.
    c = teku.Conversation()
    assert c.feed(whole) + c.finish() == "".join(out for out, _ in pieces), whole


MIXED = [
    # (line, codec) pairs; each line ends with its own line end.
    [("3 表示（あ）\n", "utf-8"), ("4 表示（い）\n", SJIS)],
    [("4 表示（い）\n", SJIS), ("3 表示（あ）\n", "utf-8")],
    [("1 表示\n", "utf-8"), ("2 表示（二）\r\n", SJIS), ("3 4 +\r", "ascii"), ("4 表示（四）\n", "utf-8")],
    [("5 表示（五）\n", "utf-8"), ("たす\n", SJIS), ("6 表示（六）\n", "utf-8")],  # a report in Shift-JIS
    [("7 表示（七）\n", SJIS), ("8 表示（八）\n", "utf-8"), ("終わり\n", SJIS)],  # the final display too
    [("9 表示（九）\n", "utf-8"), ("1 2 全表示\n", SJIS), ("終了", "utf-8")],
    [("2 表示（二）\n\n\n", SJIS), ("\r\n", "ascii"), ("3 表示（三）", "utf-8")],  # empty lines between
]


@pytest.mark.parametrize("case", MIXED, ids=range(len(MIXED)))
def test_each_line_of_a_feed_is_decoded_in_its_own_encoding(case):
    check_one_feed_reads_lines_in_their_encodings([text.encode(codec) for text, codec in case])


def test_random_mixed_feeds_read_each_line_in_its_encoding():
    rng = random.Random(20)
    fragments = ["3", "12.5", "-4", "たす", "ひく", "かける", "わる", "表示", "表示（答え）", "表示（計）", "平方根",
                 "全表示", "複写", " ", "と", "を", "{メモ}", "2乗", "階乗", "あ", "終わり"]
    for _ in range(300):
        lines = []
        for _ in range(rng.randint(1, 6)):
            text = "".join(rng.choice(fragments) for _ in range(rng.randint(0, 5)))
            lines.append(text.encode(rng.choice(["utf-8", SJIS])) + rng.choice([b"\n", b"\r\n", b"\r"]))
        check_one_feed_reads_lines_in_their_encodings(lines)


@pytest.mark.parametrize(
    "lines",
    [[BAD_SJIS_LINE], ["1 表示（あ）\n".encode(), BAD_SJIS_LINE + b"\n", "2 表示（い）".encode(SJIS)],
     [BAD_SJIS_LINE + b"\r\n", "終わり".encode()]],
    ids=["alone", "between", "then-end-word"],
)
def test_output_no_str_holds_comes_back_as_the_bytes_written(lines):
    whole = b"".join(lines)
    c = teku.Conversation()
    out = c.feed(whole)
    assert isinstance(out, bytes)
    assert out + c.finish().encode(CODEC[c.encoding]) == program([], whole)
    assert teku.evaluate(BAD_SJIS_LINE) == program([BAD_SJIS_LINE])


@pytest.mark.parametrize("text", ["3\udc80 表示", "\ud800", "たす\udfff"])
def test_a_lone_surrogate_is_a_unicode_encode_error(text):
    c = teku.Conversation()
    for call in (teku.evaluate, c.feed):
        with pytest.raises(UnicodeEncodeError):
            call(text)
    assert c.depth == 0 and not c.stopped


SPELLINGS = [
    ("utf-8", "utf-8"), ("utf8", "utf-8"), ("UTF-8", "utf-8"), ("Utf_8", "utf-8"), ("U8", "utf-8"),
    ("shift_jis", "shift_jis"), ("Shift_JIS", "shift_jis"), ("sjis", "shift_jis"), ("SJIS", "shift_jis"),
    ("shift-jis", "shift_jis"), ("cp932", "shift_jis"), ("CP932", "shift_jis"), ("ms932", "shift_jis"),
]


@pytest.mark.parametrize("spelling,name", SPELLINGS)
def test_encodings_take_pythons_spellings(spelling, name):
    assert teku.Conversation(encoding=spelling).encoding == name
    lang = "ja_JP.SJIS" if name == "shift_jis" else "C.UTF-8"
    # ASCII decides nothing, so the report is written in the asked encoding.
    assert teku.evaluate("+ - 1", encoding=spelling) == program(["+ - 1"], lang=lang).decode(CODEC[name])


@pytest.mark.parametrize("spelling", ["latin-1", "euc_jp", "shift_jis_2004", "utf-16", "no-such-codec", ""])
def test_other_encodings_are_refused(spelling):
    with pytest.raises(ValueError, match="encoding"):
        teku.evaluate("1", encoding=spelling)
    with pytest.raises(ValueError, match="encoding"):
        teku.Conversation(encoding=spelling)


TEXT = "12を3でわって4をたす 表示（答え）"


@pytest.mark.parametrize(
    "make",
    [bytes, bytearray, memoryview, lambda b: memoryview(b"xy" + b)[2:], lambda b: memoryview(bytes(b[i // 2] if i % 2 else 0 for i in range(2 * len(b))))[1::2],
     lambda b: array.array("B", b)],
    ids=["bytes", "bytearray", "memoryview", "memoryview-slice", "memoryview-strided", "array"],
)
@pytest.mark.parametrize("codec", ["utf-8", SJIS])
def test_bytes_like_text_is_read_as_its_bytes(make, codec):
    data = TEXT.encode(codec)
    expected = program([data]).decode(codec)
    assert teku.evaluate(make(data)) == expected
    c = teku.Conversation()
    assert c.feed(make(data)) + c.finish() == program([], data).decode(codec)


@pytest.mark.parametrize("value", [12, None, 1.5, ["1"], object()])
def test_text_of_another_type_is_a_type_error(value):
    with pytest.raises(TypeError):
        teku.evaluate(value)
    with pytest.raises(TypeError):
        teku.Conversation().feed(value)
