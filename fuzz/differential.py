#!/usr/bin/env python3
"""Runs two builds of teku on the same random inputs and stops at the first
input on which they differ in standard output, standard error or exit status.

    fuzz/differential.py OLD_BINARY NEW_BINARY [--cases N] [--seed S]
    fuzz/differential.py --explain BINARY [--cases N] [--seed S]
    fuzz/differential.py --hints BINARY [--cases N] [--seed S]

Each case is one input, made from the word table (src/reading/word_table.h),
the end words (src/text/texts.h) and a grammar of numbers in all their
forms, comments, annotations, filler text and broken bytes. A case is run in
one of three ways: the text as the first argument; lines of UTF-8 on
standard input; lines of Shift-JIS (CP932) on standard input. Standard input
comes through a pipe, a regular file, or a pipe written a few bytes at a time,
and the locale variables vary from case to case; both builds always get the
same input, the same way, with the same environment.

Case I of seed S is always the same input, so `--seed S --case I` runs that
one case again (with its input, output and timings written out). On a
difference the input is written to /tmp/teku-diff-case.bin together with a
shell command that replays it; the exit status is then 1, otherwise 0. With
--keep-going the run goes on to the end and counts the differences, showing
the first.

The two builds may be any two: a change against the build before it, or
the x87 build against the soft one (the same sources with -DTEKU_EXTENDED=
x87 and soft), which must agree on every input to the last byte:

    fuzz/differential.py build/teku build-soft/teku --cases 1000000

With --explain, the one build is run on each input twice: as usual, and
with --explain before it (`teku --explain TEXT`, or `teku --explain` reading
the same standard input); what the explanation writes after its heading
"── 通常の出力 ──" must be the usual run's standard output byte for byte, with
the same standard error and exit status. (Cases whose argument is a help
option are left out: after --explain it is text.)

With --hints, the one build is run on each input as usual and with --hints
before it: the standard output and the exit status must be the same byte for
byte, and the hinted run's standard error must end with the usual run's (the
hint lines come before it). Cases whose argument is a start option are left
out, as with --explain.

Runs that take longer than --timeout seconds (10) are stopped; a timeout on
both sides is counted but is no difference, and a timeout on one side only
runs the case again on both with twelve times the time. Only the combination words
(組み合わせ and its kin) can run for seconds by design, so the cases that use
them keep to small numbers and to words that cannot make large counts.
"""
import argparse
import multiprocessing
import os
import pathlib
import random
import re
import select
import shutil
import signal
import shlex
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
WORD_TABLE = ROOT / "src" / "reading" / "word_table.h"
TEXTS_H = ROOT / "src" / "text" / "texts.h"
TEXTS_CC = ROOT / "src" / "text" / "texts.cc"
CASE_FILE = pathlib.Path("/tmp/teku-diff-case.bin")

# ---------------------------------------------------------------------------
# What the sources say


def read_text_pairs(src):
    """The texts of C++ source text, written "…"_text, as (sjis bytes, utf8
    str); the Shift-JIS form is None for a text Python's cp932 cannot encode."""
    pairs = []
    for m in re.finditer(r'"((?:[^"\\]|\\.)*)"_text', src):
        utf8 = unescape_c(m.group(1)).decode("utf-8")
        try:
            sjis = utf8.encode("cp932")
        except UnicodeEncodeError:
            sjis = None
        pairs.append((sjis, utf8))
    return pairs


def unescape_c(s):
    out = bytearray()
    i = 0
    while i < len(s):
        c = s[i]
        if c != "\\":
            out += c.encode("utf-8")
            i += 1
            continue
        n = s[i + 1]
        i += 2
        if n == "x":
            j = i
            while j < len(s) and s[j] in "0123456789abcdefABCDEF":
                j += 1
            out.append(int(s[i:j], 16) & 0xFF)
            i = j
        else:
            out += {"n": b"\n", "r": b"\r", "t": b"\t", "0": b"\0"}.get(n, n.encode())
    return bytes(out)


def load_tables():
    pairs = read_text_pairs(WORD_TABLE.read_text(encoding="utf-8"))
    words = [u for _, u in pairs]
    if len(words) < 80:
        sys.exit(f"differential: found only {len(words)} words in {WORD_TABLE}")
    texts_h = TEXTS_H.read_text(encoding="utf-8")
    m = re.search(r"kEndWords\[\d+\]\s*=\s*\{(.*?)\};", texts_h, re.S)
    end_words = [u for _, u in read_text_pairs(m.group(1))] if m else []
    if not end_words:
        sys.exit(f"differential: no end words in {TEXTS_H}")
    m = re.search(r"kNumberAndBracketChars\s*=\s*(.*?);", texts_h, re.S)
    special = read_text_pairs(m.group(1)) if m else []
    special_chars = list(special[0][1]) if special else list("０１２３４５６７８９．。，、－Ｅｅ＋｛｝（）")
    # The messages, only to tell in the summary how the runs ended.
    messages = []
    if TEXTS_CC.exists():
        src = TEXTS_CC.read_text(encoding="utf-8")
        for name, body in re.findall(r"const Text (k\w+) = (.*?);", src, re.S):
            pairs = read_text_pairs(body)
            if pairs and pairs[0][0] is not None:
                messages.append((name[1:], pairs[0][0], pairs[0][1].encode("utf-8")))
    return {"words": words, "end_words": end_words, "special": special_chars, "messages": messages}


# ---------------------------------------------------------------------------
# Character pools


def cp932_ok(ch):
    try:
        return ch.encode("cp932").decode("cp932") == ch
    except UnicodeError:
        return False


def build_pools(tables):
    words = tables["words"]
    two_byte = []       # every two-byte character of CP932
    ascii_trail = []    # those whose trail byte is \ { | } E e @ ~ and the like
    by_lead = {}
    for lead in list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD)):
        for trail in list(range(0x40, 0x7F)) + list(range(0x80, 0xFD)):
            try:
                ch = bytes([lead, trail]).decode("cp932")
            except UnicodeError:
                continue
            if len(ch) != 1 or not cp932_ok(ch):
                continue
            two_byte.append(ch)
            by_lead.setdefault(lead, []).append(ch)
            if trail in b"\\{|}Ee@~`[]_^":
                ascii_trail.append(ch)
    # Characters that share the first Shift-JIS byte with the first character
    # of a word, so that a word look-up starts and then fails.
    word_leads = sorted({w[0].encode("cp932")[0] for w in words if cp932_ok(w[0])})
    near_words = [ch for lead in word_leads for ch in by_lead.get(lead, [])]
    not_cp932 = [c for c in "éñüßø€¥łőșğə₩©®™한글กאعΩ̃鷗𠮷﨑"
                 "\u00a0\u200b\u2060\ufeff\ufffd\ufffe\u0301\u20ac\u00b5" if not cp932_ok(c)]
    return {"two_byte": two_byte, "ascii_trail": ascii_trail, "near_words": near_words,
            "not_cp932": not_cp932}


PARTICLES = ["と", "を", "に", "で", "の", "は", "が", "も", "へ", "から", "まで", "より", "て", "って",
             "。", "、", "，", "．", "・", "「", "」", "！", "？", "ー", "〜", "～", "…", "：", "；",
             "円", "個", "本", "冊", "人", "回", "割引", "税込み", "答え", "合", "計", "数", "値", "表",
             "示", "終", "了", "わり", "お", "足し", "引き", "です", "ます", "ください", "して", "それを",
             "これに", "日本語", "電卓", "小計", "りんご", "牛乳", "消費税", "半分", "ぐらい", "約",
             "ｔｅｋｕ", "ＡＢＣ", "Ｅ", "ｅ", "＋", "－", "Ｅ＋", "ｅ－", "〓", "※", "①", "Ⅲ", "㈱", "髙",
             "﨑", "ｱｲｳ", "ｶﾞｷﾞ", "ﾃｸ"]
OKURIGANA = ["", "", "", "て", "る", "ます", "った", "ざん", "算", "えて", "って", "する", "し", "け",
             "ると", "ました", "。", "なさい", "た"]
ASCII_BITS = list("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") + \
    list("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~") + ["E", "e", "E+", "e-", "--", "+-", "sqrt", "pi",
                                                  "NaN", "inf", "0x1F", "1/2", "3*4", "Ee"]
SPACES = [" ", " ", " ", "\u3000", "\u3000", "\t", "  ", " \u3000 "]
EMOJI = ["😀", "🎉", "👍🏽", "𠮷", "𩸽", "🀄", "🇯🇵", "👨‍👩‍👧", "\U0010FFFF", "\U0001F4A9"]
HELP_ARGS = ["-h", "-H", "/h", "/H", "?", "-?", "/?", "help", "--help", "-h 3", "HELP", "ｈ", "-",
             "?3"]

# Words that hardly ever leave their domain; the clean cases use them half
# of the time, so that a calculation tends to go on for a while.
EVERYDAY = {"たす", "たし", "加え", "くわえ", "加算", "ひく", "ひき", "ひい", "引", "減算", "かけ", "掛",
            "乗算", "わる", "わっ", "割", "除算", "足", "和", "差", "積", "商", "倍", "合計", "平均",
            "複写", "表示", "絶対値", "符号反転", "正弦", "余弦", "逆正接", "平方", "小数部", "正数部"}

# The words the combination cases keep to: none of them makes a large value
# out of small ones (no products, powers, factorials, reciprocals or
# divisions), so their counts stay in the thousands.
TAME_SKIP = ["乗", "指数", "階乗", "順列", "逆数", "わ", "割", "除算", "商", "平方", "自乗", "二乗",
             "２乗", "対数", "双曲線", "正接", "余接", "正割", "余割", "かけ", "掛", "倍", "積"]

ENVS = [
    ({"LANG": "C.UTF-8"}, 40),
    ({"LANG": "ja_JP.SJIS"}, 10),
    ({"LANG": "ja_JP.UTF-8"}, 5),
    ({}, 6),
    ({"LC_ALL": "ja_JP.SJIS", "LANG": "C.UTF-8"}, 4),
    ({"LC_ALL": "C.UTF-8", "LANG": "ja_JP.SJIS"}, 4),
    ({"LC_ALL": "", "LANG": "ja_JP.SJIS"}, 3),
    ({"LC_CTYPE": "ja_JP.CP932", "LANG": "C.UTF-8"}, 3),
    ({"LC_CTYPE": "ja_JP.WINDOWS-31J"}, 2),
    ({"LANG": "ja_JP.Shift_JIS"}, 2),
    ({"LANG": "ja_JP.sjis"}, 2),
    ({"LANG": "ja_JP.SJIS@euro"}, 1),
    ({"LANG": "ja_JP"}, 1),
    ({"LANG": "C"}, 2),
    ({"LANG": "POSIX"}, 1),
    ({"LC_ALL": "ja_JP.eucJP"}, 1),
]

FULL = {".": "．。", ",": "，、", "-": "－−", "+": "＋", "E": "Ｅ", "e": "ｅ"}
FULL.update({str(d): chr(0xFF10 + d) for d in range(10)})


# ---------------------------------------------------------------------------
# The grammar


class Gen:
    """Makes the text of one case. A line is a list of pieces: a str is text
    (encoded with the line), bytes go into the line as they are."""

    def __init__(self, rng, tables, pools, tame, clean=False):
        self.r = rng
        self.t = tables
        self.p = pools
        self.tame = tame
        # A clean case is a calculation that mostly goes through: numbers
        # that read, and a word only when the stack likely holds enough for
        # it, so that the evaluation does not stop at the first word.
        self.clean = clean
        self.depth = 0
        words = tables["words"]
        if tame:
            self.words = [w for w in words if not any(s in w for s in TAME_SKIP)]
        else:
            self.words = [w for w in words if "組" not in w]
        self.combination_words = [w for w in words if "組" in w]
        self.everyday = [w for w in self.words if w in EVERYDAY] or self.words

    def pick(self, weighted):
        total = sum(w for _, w in weighted)
        x = self.r.uniform(0, total)
        for item, w in weighted:
            x -= w
            if x <= 0:
                return item
        return weighted[-1][0]

    # -- numbers -----------------------------------------------------------

    def digits(self, lo, hi, lead_zero=False):
        n = self.r.randint(lo, hi)
        s = "".join(self.r.choice("0123456789") for _ in range(n))
        if not lead_zero and n > 1 and self.r.random() < 0.8:
            s = self.r.choice("123456789") + s[1:]
        return s

    def exponent_value(self):
        r = self.r
        return self.pick([
            (lambda: str(r.randint(0, 20)), 10),
            (lambda: str(r.randint(290, 330)), 2),
            (lambda: str(r.randint(4900, 4960)), 5),
            (lambda: str(r.randint(4985, 5010)), 4),
            (lambda: r.choice(["4931", "4932", "4933", "4950", "4951", "4952", "4998", "4999"]),
             5),
            (lambda: str(r.randint(0, 99999)), 2),
            (lambda: "0" * r.randint(1, 12) + str(r.randint(0, 4999)), 2),
            (lambda: "9" * r.randint(5, 30), 1),
            (lambda: "", 2),
        ])()

    def exponent(self):
        r = self.r
        mark = r.choice("Ee")
        sign = r.choice("+-")
        if self.clean:
            return mark + sign + str(self.pick([(r.randint(0, 20), 6), (r.randint(0, 400), 2),
                                                (r.randint(4000, 4940), 1)]))
        shape = self.pick([("ok", 14), ("nodigits", 2), ("nosign", 2), ("double", 1),
                           ("space", 1), ("markonly", 1), ("comma", 1)])
        v = self.exponent_value()
        if shape == "nodigits":
            return mark + sign
        if shape == "nosign":
            return mark + (v or "5")
        if shape == "double":
            return mark + sign + r.choice("+-") + v
        if shape == "space":
            return mark + sign + " " + v
        if shape == "markonly":
            return mark
        if shape == "comma":
            return mark + sign + self.commas(v or "12")
        return mark + sign + v

    def commas(self, s):
        r = self.r
        if r.random() < 0.5 and s.isdigit() and len(s) > 3:
            head = len(s) % 3 or 3
            groups = [s[:head]] + [s[i:i + 3] for i in range(head, len(s), 3)]
            return ",".join(groups)
        out = list(s)
        for _ in range(r.randint(1, 3)):
            out.insert(r.randint(0, len(out)), ",")
        return "".join(out)

    def halfway(self):
        """Decimal strings that sit on or next to a midpoint of two 64-bit
        significands."""
        r = self.r
        k = r.randint(64, 130)
        n = (1 << k) + (1 << (k - 64)) + r.choice([0, 0, -1, 1])
        s = str(n)
        if r.random() < 0.4:
            # Scale by 2^-j exactly: n * 5^j with the point j places left.
            j = r.randint(1, 40)
            s = str(n * 5 ** j)
            s = s[:-j] + "." + s[-j:] if j < len(s) else "0." + "0" * (j - len(s)) + s
        elif r.random() < 0.3:
            s = s[0] + "." + s[1:] + "E+" + str(len(s) - 1)
        return s

    def limits(self):
        r = self.r
        base = r.choice([
            "1.18973149535723176502E+4932", "1.18973149535723176501E+4932",
            "1.1897314953572317650E+4932", "1.189731495357231765E+4932",
            "1.18973149535723176508575932662800702E+4932", "1.1897314953572317649E+4932",
            "118973149535723176502E+4912", "0.118973149535723176502E+4933",
            "3.36210314311209350626E-4932", "3.3621031431120935062E-4932",
            "3.64519953188247460253E-4951", "1.82259976594123730126E-4951",
            "1.82259976594123730127E-4951", "1E-4951", "1E-4950", "1E-4952", "4E-4951",
            "1E-5000", "1E+4932", "1E+4933", "9.99E+4931", "1E+4998", "1E+4999",
            "0." + "0" * 4900 + "1", "1" + "0" * 4933, "1" + "0" * 4932,
            "1.7976931348623157E+308", "2.2250738585072014E-308", "4.9406564584124654E-324",
            "18446744073709551615", "18446744073709551616", "18446744073709551617",
            "9223372036854775807", "9223372036854775808", "2147483647", "2147483648",
            "4294967295", "4294967296", "999999999999999999", "1000000000000000000",
            "999999999999999999.5", "999999999999999999.4", "0.0000000001",
            "0.00000000010000000001",
            "0.000000000099999999999", "0.999999999995", "0.999999999994999", "0.000000000005",
            "123456789012345678.9", "1.00000000000000000005", "99999999999.999999999995",
            "1754", "1755", "170", "171", "0.5", "1.5", "2.5",
        ])
        if r.random() < 0.3:
            # Nudge the last digit before the exponent.
            m = re.match(r"^(.*?)(\d)(E.*)?$", base)
            if m:
                d = str((int(m.group(2)) + r.choice([1, 9])) % 10)
                base = m.group(1) + d + (m.group(3) or "")
        return base

    def number_text(self):
        r = self.r
        if self.tame:
            s = str(r.randint(0, 99))
            if r.random() < 0.2:
                s += "." + self.digits(1, 2, True)
            return s
        if self.clean:
            kind = self.pick([("small", 40), ("plain", 20), ("decimal", 10), ("long", 3),
                              ("smallzero", 2), ("commas", 4), ("exp", 8), ("float", 6),
                              ("halfway", 3), ("limits", 1)])
        else:
            kind = self.pick([
                ("plain", 25), ("decimal", 12), ("long", 6), ("verylong", 1), ("zero", 5),
                ("smallzero", 4), ("commas", 6), ("points", 5), ("exp", 12), ("float", 8),
                ("limits", 8), ("halfway", 5), ("trailingpoint", 2), ("leadingpoint", 2),
            ])
        if kind == "small":
            s = "%.*f" % (r.randint(0, 6), r.uniform(0, r.choice([1, 2, 10, 100, 1000])))
        elif kind == "plain":
            s = self.digits(1, 6)
        elif kind == "decimal":
            s = self.digits(1, 8) + "." + self.digits(1, 12, True)
        elif kind == "long":
            s = self.digits(20, 60)
            if r.random() < 0.5:
                cut = r.randint(1, len(s) - 1)
                s = s[:cut] + "." + s[cut:]
        elif kind == "verylong":
            s = self.digits(100, 3000)
            if r.random() < 0.5:
                s = "0." + s
        elif kind == "zero":
            s = r.choice(["0", "00", "0.0", "0.", "000.000", "0E+0", "0E-4999", "0E+4998", "-0",
                          "0.0E+9999", "0" * r.randint(20, 200)])
        elif kind == "smallzero":
            s = "0." + "0" * r.randint(5, 60) + self.digits(1, 25)
        elif kind == "commas":
            s = self.commas(self.digits(1, 16))
            if r.random() < 0.3:
                s += "." + self.commas(self.digits(1, 6, True))
        elif kind == "points":
            parts = [self.digits(0 if i else 1, 4, True) for i in range(r.randint(3, 5))]
            s = ".".join(parts)
        elif kind == "exp":
            s = self.digits(1, 3)
            if r.random() < 0.5:
                s += "." + self.digits(0, 22, True)
            s += self.exponent()
        elif kind == "float":
            x = r.uniform(-1, 1) * 10 ** r.uniform(-300, 300)
            s = r.choice([repr(x), "%.*e" % (r.randint(0, 25), x), "%.*f" % (r.randint(0, 30), x)])
            if len(s) > 400:
                s = repr(x)
            s = s.replace("e+", "E+") if r.random() < 0.5 else s
        elif kind == "limits":
            s = self.limits()
        elif kind == "halfway":
            s = self.halfway()
        elif kind == "trailingpoint":
            s = self.digits(1, 5) + r.choice([".", "..", ".E+3", ".e-2"])
        else:
            s = "." + self.digits(1, 5)
        return s

    def number(self):
        r = self.r
        s = self.number_text()
        if self.clean:
            if r.random() < 0.15 and not s.startswith("-"):
                s = r.choice("-－−") + s
        elif r.random() < 0.18:
            s = self.pick([("-", 10), ("--", 2), ("- ", 1), ("+", 2), ("-+", 1), ("+-", 1)]) + s
        # Width: all ASCII, all full width, or a mixture.
        p = self.pick([(0.0, 6), (1.0, 3), (0.5, 2), (0.1, 1)])
        if p:
            s = "".join(r.choice(FULL[c]) if c in FULL and r.random() < p else c for c in s)
        return s

    # -- words and text ----------------------------------------------------

    def word(self):
        r = self.r
        if self.tame and r.random() < 0.35:
            w = r.choice(self.combination_words)
        else:
            w = r.choice(self.words)
        return w + r.choice(OKURIGANA)

    def partial_word(self):
        r = self.r
        w = r.choice([w for w in self.t["words"] if len(w) > 1 and "組" not in w] or self.words)
        cut = r.randint(1, len(w) - 1)
        if r.random() < 0.3:
            # The front of a word followed by a look-alike character.
            return w[:cut] + r.choice(self.p["near_words"])
        return w[:cut]

    def comment(self):
        r = self.r
        body = self.filler_pieces(r.randint(0, 5), allow_brackets=False)
        opener = r.choice(["{", "｛"])
        closer = self.pick([("}", 4), ("｝", 4), ("", 2), ("}}", 1), ("{", 1), ("｝}", 1)])
        if r.random() < 0.1:
            body = [r.choice(["{", "｛"])] + body
        return [opener] + body + [closer]

    def annotation(self):
        r = self.r
        lead = r.choice(["表示", "表示", "表示", "全表示", "表示 ", "表示\u3000"])
        opener = self.pick([("（", 5), ("(", 5), ("", 2), ("（（", 1), ("{", 1)])
        body = self.filler_pieces(r.randint(0, 6), allow_brackets=False)
        closer = self.pick([("）", 5), (")", 5), ("", 2), ("）)", 1), ("(", 1)])
        return [lead, opener] + body + [closer]

    def sentence(self):
        r = self.r
        n, w = self.number, self.word
        template = r.choice([
            lambda: [n(), "と", n(), "を", w()],
            lambda: [n(), "を", n(), "で", w(), n(), "を", w()],
            lambda: [n(), "の", w()],
            lambda: [n(), " ", n(), " ", w()],
            lambda: [n(), "円の本を", n(), "冊", w(), "表示（本）"],
            lambda: [n(), w(), n(), w(), "表示"],
            lambda: [n(), " ", n(), " ", n(), " ", r.choice(["合計", "平均", "全表示"])],
            lambda: [w()],
        ])
        return template()

    def raw_bytes(self):
        """A few bytes that are not text in either encoding, or barely."""
        r = self.r
        kind = self.pick([("lone", 5), ("cututf8", 4), ("badutf8", 2), ("sjislead", 4),
                          ("sjisbadtrail", 2), ("sjisunmapped", 2), ("kana", 2)])
        if kind == "lone":
            return bytes([r.randint(0x80, 0xFF)])
        if kind == "cututf8":
            ch = r.choice(self.t["words"] + EMOJI)
            b = r.choice(ch).encode("utf-8")
            return b[:r.randint(1, len(b) - 1)]
        if kind == "badutf8":
            return r.choice([b"\xc0\xaf", b"\xe0\x80\xaf", b"\xed\xa0\x80", b"\xf4\x90\x80\x80",
                             b"\xf8\x88\x80\x80\x80", b"\xc3", b"\xe3\x81", b"\xef\xbb\xbf",
                             b"\xfe\xff"])
        if kind == "sjislead":
            return bytes([r.choice(list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD)))])
        if kind == "sjisbadtrail":
            return bytes([r.choice([0x81, 0x82, 0x95, 0x9F, 0xE0, 0xFC]),
                          r.choice([0x20, 0x30, 0x39, 0x7F, 0xFD, 0xFE, 0xFF, 0x2D, 0x2E])])
        if kind == "sjisunmapped":
            return bytes([r.choice([0x85, 0x86, 0x87, 0xEB, 0xEF, 0xF0, 0xF9, 0xFA, 0xFC]),
                          r.randint(0x40, 0xFC)])
        return bytes([r.randint(0xA1, 0xDF)])

    def filler_pieces(self, count, allow_brackets=True):
        # Most lines keep their numbers and words apart with spaces, as
        # people write them; some run everything together.
        apart = self.pick([(0.0, 2), (0.3, 2), (0.7, 3), (0.95, 3)])
        out = []
        for i in range(count):
            if i and self.r.random() < apart:
                out.append(self.r.choice(SPACES))
            out += self.piece(allow_brackets)
        return out

    def piece(self, allow_brackets=True):
        r = self.r
        choices = [
            ("number", 25), ("word", 20), ("particle", 12), ("space", 14), ("partial", 4),
            ("ascii", 5), ("kana", 2), ("emoji", 2), ("notcp932", 2), ("trail", 3),
            ("special", 0 if self.tame else 3), ("control", 1), ("endword", 1), ("sentence", 5),
            ("kanji", 2),
        ]
        if allow_brackets:
            choices += [("comment", 4), ("annotation", 3)]
        kind = self.pick(choices)
        if kind == "number":
            # Small numbers stay apart in the combination cases, so that
            # neighbours cannot run together into one large count.
            return [" ", self.number(), " "] if self.tame else [self.number()]
        if kind == "word":
            return [self.word()]
        if kind == "particle":
            return [r.choice(PARTICLES)]
        if kind == "space":
            return [r.choice(SPACES)]
        if kind == "partial":
            return [self.partial_word()]
        if kind == "ascii":
            return ["".join(r.choice(ASCII_BITS) for _ in range(r.randint(1, 4)))]
        if kind == "kana":
            return ["".join(chr(r.randint(0xFF61, 0xFF9F)) for _ in range(r.randint(1, 5)))]
        if kind == "emoji":
            return [r.choice(EMOJI + [chr(r.randint(0x10000, 0x10FFFF))])]
        if kind == "notcp932":
            return [r.choice(self.p["not_cp932"] + [chr(r.randint(0xAC00, 0xD7A3))])]
        if kind == "trail":
            return [r.choice(self.p["ascii_trail"])]
        if kind == "special":
            return [r.choice(self.t["special"])]
        if kind == "control":
            return [chr(r.choice([1, 7, 8, 9, 11, 12, 0x1B, 0x1F, 0x7F]))]
        if kind == "endword":
            return [r.choice(self.t["end_words"])]
        if kind == "sentence":
            return self.sentence()
        if kind == "kanji":
            return [r.choice(self.p["two_byte"]) for _ in range(r.randint(1, 3))]
        if kind == "comment":
            return self.comment()
        return self.annotation()

    # How a word changes the depth of the stack, for the clean cases: a
    # change, or "=n" for the depth it leaves. Any other word is taken to pop
    # two values and push one.
    DEPTH = {"ご破算": "=0", "御破算": "=0", "合計": "=1", "平均": "=1", "表示": 0, "全表示": 0,
             "複写": 1, "破棄": -1, "円周率": 1, "自然対数の底": 1}

    def clean_line(self, count):
        r = self.r
        out = []
        for _ in range(count):
            if self.depth < 2 or r.random() < 0.4:
                out.append(self.number())
                self.depth += 1
                out.append(self.pick([(" ", 8), ("\u3000", 1), ("と", 3), ("を", 2), ("で", 1),
                                      ("に", 1), ("の", 1), (" {メモ} ", 1), ("円 ", 1)]))
                continue
            if self.tame and r.random() < 0.35:
                w = r.choice(self.combination_words)
            else:
                w = r.choice(self.everyday if r.random() < 0.5 else self.words)
            if w == "全表示" and r.random() < 0.8:
                w = "表示"
            effect = self.DEPTH.get(w, -1)
            if isinstance(effect, str):
                self.depth = int(effect[1:])
            else:
                self.depth += effect
            out.append(w + r.choice(OKURIGANA))
            if w == "表示" and r.random() < 0.3:
                out += self.annotation()[1:]
            out.append(self.pick([(" ", 6), ("", 3), ("。", 1), ("、", 1), ("\u3000", 1)]))
        return out

    def line(self, dirty, allow_nul):
        """The pieces of one line."""
        r = self.r
        if self.clean and r.random() < 0.9:
            pieces = self.clean_line(r.randint(1, 6 if self.tame else 16))
            if dirty and r.random() < 0.3:
                pieces.insert(r.randint(0, len(pieces)), self.raw_bytes())
            return pieces
        shape = self.pick([("normal", 80), ("empty", 6), ("blank", 3), ("end", 4), ("long", 2)])
        if shape == "empty":
            return []
        if shape == "blank":
            return [r.choice(SPACES) * r.randint(1, 3)]
        if shape == "end":
            w = r.choice(self.t["end_words"])
            return self.pick([([w], 6), ([" ", w], 1), ([w, " "], 1), ([w, "。"], 1),
                              (["\u3000", w], 1), ([w, w], 1)])
        count = r.randint(40, 300) if shape == "long" else r.randint(1, 6 if self.tame else 14)
        pieces = self.filler_pieces(count)
        if dirty:
            for _ in range(r.randint(1, 3)):
                pieces.insert(r.randint(0, len(pieces)), self.raw_bytes())
        if allow_nul and r.random() < 0.01:
            pieces.insert(r.randint(0, len(pieces)), b"\0")
        return pieces


def encode_line(pieces, encoding, errors):
    out = bytearray()
    for p in pieces:
        if isinstance(p, bytes):
            out += p
        else:
            out += p.encode(encoding, errors)
    return bytes(out)


def scrub_combination(pieces):
    """Outside the combination cases, no combination word may come together
    out of neighbouring pieces (組 + 合せ)."""
    text = "".join(p for p in pieces if isinstance(p, str))
    if "組み合わせ" in text or "組合せ" in text:
        return [p.replace("組", "祖") if isinstance(p, str) else p for p in pieces]
    return pieces


# ---------------------------------------------------------------------------
# Cases


def make_case(seed, index, tables, pools):
    """The input of case `index`: a dict with mode, env, argv tail, stdin
    bytes and how standard input is given."""
    r = random.Random(f"{seed}:{index}")
    tame = r.random() < 0.06
    clean = r.random() < 0.45
    g = Gen(r, tables, pools, tame, clean)
    env = g.pick(ENVS)
    mode = r.choice(["arg", "utf8", "cp932"])
    errors = r.choice(["replace", "ignore"])
    dirty = r.random() < 0.15
    case = {"index": index, "mode": mode, "env": dict(env), "tame": tame, "clean": clean}

    if mode == "arg":
        if r.random() < 0.01:
            arg = r.choice(HELP_ARGS).encode()
        elif r.random() < 0.01:
            arg = b""
        else:
            pieces = [p for p in g.line(dirty, False) if not isinstance(p, str) or p]
            if not tame:
                pieces = scrub_combination(pieces)
            enc = "utf-8" if r.random() < 0.75 else "cp932"
            arg = encode_line(pieces, enc, errors)
            if r.random() < 0.03:
                arg += bytes([r.choice([0x81, 0x95, 0xE0, 0xFC])])
        # An argument is one line, and holds no NUL.
        arg = arg.replace(b"\0", b"").replace(b"\n", b" ").replace(b"\r", b" ")
        case["argv"] = [arg]
        case["stdin"] = None
        case["input"] = arg
        return case

    main_enc, other_enc = ("utf-8", "cp932") if mode == "utf8" else ("cp932", "utf-8")
    nlines = g.pick([(0, 1), (1, 8), (r.randint(2, 8), 20), (r.randint(9, 30), 3)])
    if tame:
        nlines = min(nlines, 3)
    ends = g.pick([("lf", 6 if mode == "utf8" else 3), ("cr", 2), ("crlf", 3), ("mixed", 3)])
    out = bytearray()
    if mode == "utf8" and r.random() < 0.02:
        out += b"\xef\xbb\xbf"
    for i in range(nlines):
        pieces = g.line(dirty and r.random() < 0.5, True)
        if not tame:
            pieces = scrub_combination(pieces)
        enc = other_enc if r.random() < 0.08 else main_enc
        b = encode_line(pieces, enc, errors)
        if mode == "cp932" and r.random() < 0.05:
            # A lead byte with nothing after it on its line.
            b += bytes([r.choice(list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD)))])
        last = i == nlines - 1
        if last and r.random() < 0.3:
            end = b""
        else:
            kind = ends if ends != "mixed" else r.choice(["lf", "cr", "crlf", "lfcr"])
            end = {"lf": b"\n", "cr": b"\r", "crlf": b"\r\n", "lfcr": b"\n\r"}[kind]
        out += b + end
        if r.random() < (0.04 if mode == "cp932" else 0.01):
            out += b"\x1a"
            if r.random() < 0.5:
                out += "3と4をたす\n".encode(main_enc)
    case["argv"] = []
    case["stdin"] = bytes(out)
    case["input"] = bytes(out)
    case["feed"] = g.pick([("pipe", 6), ("file", 3), ("trickle", 1)])
    case["chunks"] = [r.randint(1, 16) for _ in range(64)]
    return case


# ---------------------------------------------------------------------------
# Running


def run_one(binary, case, timeout, tmpdir):
    """Runs one binary on the case: (status, stdout, stderr, seconds), status
    None on a timeout."""
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin")}
    env.update(case["env"])
    argv = [binary] + case["argv"]
    start = time.monotonic()
    if case["stdin"] is None:
        return communicate(argv, subprocess.DEVNULL, None, env, timeout, start)
    if case["feed"] == "pipe":
        return communicate(argv, subprocess.PIPE, case["stdin"], env, timeout, start)
    if case["feed"] == "file":
        path = os.path.join(tmpdir, "stdin")
        with open(path, "wb") as f:
            f.write(case["stdin"])
        with open(path, "rb") as f:
            return communicate(argv, f, None, env, timeout, start)
    return trickle(argv, case, env, timeout, tmpdir, start)


def kill_group(p):
    # Each run is the leader of its own process group, so that a wrapper
    # script goes down together with what it started.
    try:
        os.killpg(p.pid, signal.SIGKILL)
    except OSError:
        pass


def communicate(argv, stdin, data, env, timeout, start):
    p = subprocess.Popen(argv, stdin=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         env=env, start_new_session=True)
    try:
        out, err = p.communicate(data, timeout=timeout)
    except subprocess.TimeoutExpired:
        kill_group(p)
        p.communicate()
        return None, b"", b"", time.monotonic() - start
    return p.returncode, out, err, time.monotonic() - start


def trickle(argv, case, env, timeout, tmpdir, start):
    """Standard input through a pipe a few bytes at a time, so that reads end
    in the middle of lines and of characters. The output goes to files so
    that a full output pipe cannot stall the writing."""
    with open(os.path.join(tmpdir, "out"), "w+b") as out, \
            open(os.path.join(tmpdir, "err"), "w+b") as err:
        p = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=out, stderr=err, env=env,
                             start_new_session=True)
        data, i, k = case["stdin"], 0, 0
        fd = p.stdin.fileno()
        os.set_blocking(fd, False)
        try:
            while i < len(data):
                left = timeout - (time.monotonic() - start)
                if left <= 0 or not select.select([], [fd], [], left)[1]:
                    break
                n = case["chunks"][k % len(case["chunks"])]
                try:
                    i += os.write(fd, data[i:i + n])
                except BlockingIOError:
                    continue
                k += 1
        except OSError:
            pass  # teku ended before reading everything
        try:
            p.stdin.close()
        except OSError:
            pass
        try:
            status = p.wait(timeout=max(0.01, timeout - (time.monotonic() - start)))
        except subprocess.TimeoutExpired:
            kill_group(p)
            p.wait()
            return None, b"", b"", time.monotonic() - start
        out.seek(0)
        err.seek(0)
        return status, out.read(), err.read(), time.monotonic() - start


WORKER = {}

# The heading before the usual output of --explain, in both encodings.
USUAL_HEADINGS = ["── 通常の出力 ──\n".encode("utf-8"), "── 通常の出力 ──\n".encode("cp932")]


def explained(case):
    """The case run with --explain before its text."""
    c = dict(case)
    c["argv"] = ["--explain"] + case["argv"]
    return c


def usual_part(result):
    """The explanation's result with its standard output cut to what follows
    the heading (all of it when there is no heading)."""
    status, out, err, secs = result
    for h in USUAL_HEADINGS:
        if out.startswith(h):
            return status, out[len(h):], err, secs
        at = out.find(b"\n" + h)
        if at >= 0:
            return status, out[at + 1 + len(h):], err, secs
    return result


def hinted(case):
    """The case run with --hints before its text."""
    c = dict(case)
    c["argv"] = ["--hints"] + case["argv"]
    return c


def without_hints(usual, result):
    """The hinted run as the comparison sees it: standard error cut to the
    usual run's when it ends with it (the hints come before)."""
    status, out, err, secs = result
    if err.endswith(usual[2]):
        err = usual[2]
    return status, out, err, secs


# What a single build is compared with: None (two builds), "explain" or
# "hints".
SELF_MODE = {"mode": None}


def run_pair(old, new, case, timeout, tmpdir):
    """The two runs of a case: old and new, or (new None) the usual run of
    old and the usual part of its explained run, or its hinted run."""
    a = run_one(old, case, timeout, tmpdir)
    if new is None and SELF_MODE["mode"] == "hints":
        return a, without_hints(a, run_one(old, hinted(case), timeout, tmpdir))
    if new is None:
        return a, usual_part(run_one(old, explained(case), timeout, tmpdir))
    return a, run_one(new, case, timeout, tmpdir)


def is_start_option(case):
    return bool(case["argv"]) and case["argv"][0].decode("latin-1") in (
        HELP_ARGS_EXACT | {"--help", "--version", "--explain", "--hints"})


HELP_ARGS_EXACT = {"-h", "-H", "/h", "/H", "?", "-?", "/?", "help"}


def worker_init(old, new, seed, timeout, tables, scratch, mode=None):
    SELF_MODE["mode"] = mode
    WORKER.update(old=old, new=new, seed=seed, timeout=timeout, tables=tables,
                  pools=build_pools(tables), tmpdir=tempfile.mkdtemp(dir=scratch))


def ending(result, messages):
    """How a run ended, for the summary."""
    status, out, err, _ = result
    if status is None:
        return "timeout"
    if status < 0:
        return f"signal {-status}"
    if status != 0:
        return f"status {status}"
    for name, sjis, utf8 in messages:
        if name != "Help" and (sjis in out or utf8 in out):
            return name
    return "value" if out.strip() else "no output"


# --arguments-as-text: a build whose arguments arrive as text (Windows
# passes UTF-16) cannot be given an argument whose bytes are neither UTF-8
# nor characters of CP932 as Windows writes them; such cases are counted,
# not run.
ARGUMENTS_AS_TEXT = False

# --runner-failures: the new build runs under an emulator that now and then
# fails to start a program at all (wine, on a loaded machine: status 126,
# or 1, and nothing written on either stream). teku never ends that way:
# every status but 0 comes with its message. Such a run of the new build,
# and only such a run, is made again, up to three times; the runs made
# again are counted and shown at the end.
RUNNER_FAILURES = False


def runner_failed(run):
    status, out, err = run[:3]
    return status not in (None, 0) and not out and not err


def glibc_cp932(text):
    """The text in CP932 as glibc's iconv writes it (as teku's table does),
    or None."""
    import ctypes
    libc = ctypes.CDLL(None, use_errno=True)
    libc.iconv_open.restype = ctypes.c_void_p
    libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
    libc.iconv.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t),
                           ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t)]
    libc.iconv.restype = ctypes.c_size_t
    libc.iconv_close.argtypes = [ctypes.c_void_p]
    cd = libc.iconv_open(b"CP932", b"UTF-8")
    if cd in (None, ctypes.c_void_p(-1).value):
        return None
    raw = text.encode("utf-8")
    src = ctypes.create_string_buffer(raw, len(raw))
    dst = ctypes.create_string_buffer(len(raw) * 2 + 16)
    sp, dp = ctypes.c_char_p(ctypes.addressof(src)), ctypes.c_char_p(ctypes.addressof(dst))
    sl, dl = ctypes.c_size_t(len(raw)), ctypes.c_size_t(len(dst))
    r = libc.iconv(cd, ctypes.byref(sp), ctypes.byref(sl), ctypes.byref(dp), ctypes.byref(dl))
    libc.iconv_close(cd)
    if r == ctypes.c_size_t(-1).value:
        return None
    return dst.raw[:len(dst) - dl.value]


def is_text(data):
    """Whether the bytes are UTF-8, or characters of CP932 that are
    written with these very bytes. CP932 has two codes for some characters
    (the NEC-selected IBM extensions: EEE0 and FBFC for 髙): a text holds
    the character, and teku writes it with the code glibc writes."""
    try:
        data.decode("utf-8")
        return True
    except UnicodeDecodeError:
        pass
    try:
        return glibc_cp932(data.decode("cp932")) == data
    except UnicodeError:
        return False


def check(index):
    w = WORKER
    case = make_case(w["seed"], index, w["tables"], w["pools"])
    if w["new"] is None and is_start_option(case):
        return (index, case["mode"], "start option", 0.0, True, None, 0)
    if ARGUMENTS_AS_TEXT and case["mode"] == "arg" and not is_text(case["input"]):
        return (index, "arg, no text", "not run", 0.0, True, None, 0)
    a, b = run_pair(w["old"], w["new"], case, w["timeout"], w["tmpdir"])
    restarts = 0
    while RUNNER_FAILURES and runner_failed(b) and not runner_failed(a) and restarts < 3:
        restarts += 1
        b = run_one(w["new"], case, w["timeout"], w["tmpdir"])
    if (a[0] is None) != (b[0] is None):
        # One run was stopped and the other was not: that tells their
        # speeds apart, not their output (the soft backend takes a few times
        # as long on a combination word's millions of steps). Both run
        # again with twelve times the time, and those runs are compared.
        a, b = run_pair(w["old"], w["new"], case, 12 * w["timeout"], w["tmpdir"])
    same = a[:3] == b[:3]
    slowest = max(a[3], b[3])
    how = case["mode"] if case["stdin"] is None else f"{case['mode']} {case['feed']}"
    return (index, how, ending(a, w["tables"]["messages"]), slowest, same,
            None if same else (case, a, b), restarts)


# ---------------------------------------------------------------------------
# Reporting


def hexdump(data, limit=1 << 16):
    lines = []
    for off in range(0, min(len(data), limit), 16):
        chunk = data[off:off + 16]
        hx = " ".join(f"{c:02x}" for c in chunk)
        asc = "".join(chr(c) if 0x20 <= c < 0x7F else "." for c in chunk)
        lines.append(f"  {off:08x}  {hx:<47}  {asc}")
    if len(data) > limit:
        lines.append(f"  ... {len(data) - limit} more bytes")
    return "\n".join(lines)


def show_output(label, result):
    status, out, err, secs = result
    if status is None:
        how = "timed out"
    elif status < 0:
        how = f"killed by {signal.Signals(-status).name}"
    else:
        how = f"exit status {status}"
    print(f"--- {label}: {how} after {secs:.3f}s")
    for name, data in (("stdout", out), ("stderr", err)):
        print(f"  {name} ({len(data)} bytes): {data!r}")
        if data:
            text = data.decode("utf-8" if is_utf8(data) else "cp932", "replace")
            for line in text.splitlines():
                print(f"    | {line}")


def is_utf8(data):
    try:
        data.decode("utf-8")
        return True
    except UnicodeDecodeError:
        return False


def replay_command(binary, case):
    env = " ".join(shlex.quote(f"{k}={v}") for k, v in case["env"].items())
    cmd = 'env -i PATH="$PATH" ' + (env + " " if env else "")
    cmd += shlex.quote(os.path.abspath(binary))
    if case["argv"][:1] in (["--explain"], ["--hints"]):
        cmd += " " + case["argv"][0]
    if case["stdin"] is None:
        return cmd + f' "$(cat {CASE_FILE})"'
    return cmd + f" < {CASE_FILE}"


def describe(case):
    env = " ".join(f"{k}={v!r}" for k, v in case["env"].items()) or "(no locale variables)"
    if case["stdin"] is None:
        how = "argument"
    else:
        how = f"standard input, {case['mode']}, {case['feed']}"
    return (f"case {case['index']}: {how}; {env}" + ("; clean" if case["clean"] else "") +
            ("; combination case" if case["tame"] else ""))


def report(case, a, b, old, new, seed):
    data = case["input"]
    print(f"DIFFERENCE in {describe(case)} (seed {seed})")
    print(f"input ({len(data)} bytes): {data!r}")
    print(hexdump(data))
    show_output(f"old {old}" if new else f"usual {old}", a)
    show_output(f"new {new}" if new else f"{old} {SELF_OPTION[SELF_MODE['mode']]}", b)
    try:
        CASE_FILE.write_bytes(data)
        print(f"input written to {CASE_FILE}; replay with")
        print(f"  {replay_command(old, case)}")
        other = hinted(case) if SELF_MODE["mode"] == "hints" else explained(case)
        print(f"  {replay_command(new, case) if new else replay_command(old, other)}")
        builds = (f"{shlex.quote(old)} {shlex.quote(new)}" if new
                  else f"{SELF_OPTION[SELF_MODE['mode']]} {shlex.quote(old)}")
        print(f"or  {sys.argv[0]} {builds} --seed {seed} --case {case['index']}")
    except OSError as e:
        print(f"could not write {CASE_FILE}: {e}")


SELF_OPTION = {"explain": "--explain", "hints": "--hints", None: ""}


# ---------------------------------------------------------------------------


def main():
    ap = argparse.ArgumentParser(description="Compares two builds of teku on random inputs.")
    ap.add_argument("old", help="the reference build (with --explain: the build)")
    ap.add_argument("new", nargs="?", default=None, help="the build under test")
    ap.add_argument("--explain", action="store_true",
                    help="compare the build's usual output with that after its explanation")
    ap.add_argument("--hints", action="store_true",
                    help="compare the build's usual output with that of its run with hints")
    ap.add_argument("--cases", type=int, default=20000, help="number of cases (20000)")
    ap.add_argument("--seed", type=int, default=None, help="seed (default: random, printed)")
    ap.add_argument("--case", type=int, default=None, metavar="I",
                    help="run only case I of the seed and show it")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="parallel processes")
    ap.add_argument("--timeout", type=float, default=10.0, help="seconds per run (10)")
    ap.add_argument("--first", type=int, default=0, metavar="I",
                    help="start at case I of the seed (0)")
    ap.add_argument("--progress", type=int, default=0, metavar="N",
                    help="print a line every N cases (0: none)")
    ap.add_argument("--arguments-as-text", action="store_true",
                    help="leave out arguments that are no text in UTF-8 or CP932 (a Windows build)")
    ap.add_argument("--runner-failures", action="store_true",
                    help="run the new build again when it ended without writing anything, "
                         "as an emulator that failed to start it does")
    ap.add_argument("--keep-going", action="store_true",
                    help="run every case and count the differences instead of stopping at the first")
    args = ap.parse_args()
    single = args.explain or args.hints
    if (args.new is None) != single or (args.explain and args.hints):
        ap.error("give two builds, or one with --explain or --hints")
    args.mode = "explain" if args.explain else "hints" if args.hints else None
    for b in (args.old,) if single else (args.old, args.new):
        if not (os.path.isfile(b) and os.access(b, os.X_OK)):
            ap.error(f"not an executable file: {b}")
    seed = args.seed if args.seed is not None else random.SystemRandom().randrange(1 << 32)
    tables = load_tables()
    # Standard input files and trickled output live here while the run lasts.
    scratch = tempfile.mkdtemp(prefix="teku-diff-")
    try:
        return compare(args, seed, tables, scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def compare(args, seed, tables, scratch):
    global ARGUMENTS_AS_TEXT, RUNNER_FAILURES
    ARGUMENTS_AS_TEXT = args.arguments_as_text
    RUNNER_FAILURES = args.runner_failures
    if args.case is not None:
        worker_init(args.old, args.new, seed, args.timeout, tables, scratch, args.mode)
        case = make_case(seed, args.case, tables, WORKER["pools"])
        a, b = run_pair(args.old, args.new, case, args.timeout, WORKER["tmpdir"])
        if a[:3] != b[:3]:
            report(case, a, b, args.old, args.new, seed)
            return 1
        print(describe(case))
        print(f"input ({len(case['input'])} bytes): {case['input']!r}")
        show_output("both", a)
        print(f"new took {b[3]:.3f}s")
        return 0

    print(f"differential: {args.cases} cases, seed {seed}, {args.jobs} jobs, "
          f"{len(tables['words'])} words", flush=True)
    start = time.monotonic()
    endings, modes, done, slowest = {}, {}, 0, (0.0, None)
    found, differences, restarted = None, 0, []
    # Small chunks keep every process busy to the end and let a difference
    # stop the run soon.
    chunk = max(1, min(8, args.cases // (args.jobs * 8)))
    with multiprocessing.Pool(args.jobs, worker_init,
                              (args.old, args.new, seed, args.timeout, tables, scratch, args.mode)) as pool:
        try:
            for index, mode, end, secs, same, diff, restarts in pool.imap_unordered(check, range(args.first, args.first + args.cases),
                                                                          chunksize=chunk):
                done += 1
                if restarts:
                    restarted.append((index, restarts))
                if args.progress and done % args.progress == 0:
                    print(f"  {done} cases, {differences} differences, "
                          f"{time.monotonic() - start:.0f}s", flush=True)
                slowest = max(slowest, (secs, index), key=lambda s: s[0])
                modes[mode] = modes.get(mode, 0) + 1
                endings[end] = endings.get(end, 0) + 1
                if not same:
                    differences += 1
                    if args.keep_going:
                        _, da, db = diff
                        print(f"  difference in case {index}: status {da[0]} / {db[0]}, "
                              f"stdout {len(da[1])} / {len(db[1])} bytes, stderr {da[2][:120]!r} / {db[2][:120]!r}",
                              flush=True)
                    if found is None or diff[0]["index"] < found[0]["index"]:
                        found = diff
                    if not args.keep_going:
                        pool.terminate()
                        break
        except KeyboardInterrupt:
            pool.terminate()
            print(f"\ninterrupted after {done} cases")
            return 130
    secs = time.monotonic() - start
    if found:
        case, a, b = found
        # Run it once more, so that a build that does not even agree with
        # itself shows up as such.
        worker_init(args.old, args.new, seed, args.timeout, tables, scratch, args.mode)
        a2, b2 = run_pair(args.old, args.new, case, args.timeout, WORKER["tmpdir"])
        report(case, a, b, args.old, args.new, seed)
        if a2[:3] != a[:3] or b2[:3] != b[:3]:
            print("note: run again, a build gave a different result than the first time; "
                  "the difference may not be reproducible")
        if args.keep_going:
            print(f"{done} cases, {differences} difference{'s' if differences != 1 else ''} "
                  f"({secs:.1f}s); the first of them is shown above")
            summary(modes, endings, slowest, restarted)
        else:
            print(f"after {done} case{'s' if done != 1 else ''} in {secs:.1f}s")
        return 1
    print(f"{done} cases, no difference ({secs:.1f}s)")
    summary(modes, endings, slowest, restarted)
    return 0


def summary(modes, endings, slowest, restarted=()):
    # A mode is "arg" (the text as the argument), or the encoding of
    # standard input and how it came: a pipe, a redirected file, a pipe
    # written a few bytes at a time.
    print("  modes: " + ", ".join(f"{k} {v}" for k, v in sorted(modes.items())))
    by_count = sorted(endings.items(), key=lambda kv: -kv[1])
    print("  endings: " + ", ".join(f"{k} {v}" for k, v in by_count))
    if slowest[1] is not None:
        print(f"  slowest run: {slowest[0]:.2f}s (case {slowest[1]})")
    if restarted:
        print(f"  the new build failed to start and was run again in {len(restarted)} case"
              f"{'s' if len(restarted) != 1 else ''}: "
              + ", ".join(f"{i} ({n}x)" for i, n in sorted(restarted)))


if __name__ == "__main__":
    sys.exit(main())
