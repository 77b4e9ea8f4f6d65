"""teku: a calculator in Reverse Polish Notation whose input is Japanese text.

    >>> import teku
    >>> teku.evaluate("3と4をたす")
    '                 7\\n'
    >>> c = teku.Conversation()
    >>> c.feed("1 3 わる")
    ''
    >>> c.finish()
    '     0.33333333333\\n'
    >>> [(p.text, p.kind) for p in teku.explain("3と4をプラス")][-2:]
    [('を', 'skipped'), ('プラス', 'skipped')]
    >>> [h.kind for h in teku.hints("3と4をプラス")]
    ['unknown-word', 'left-values']
"""
from typing import NamedTuple

from ._teku import Conversation, Evaluation, Report, __version__, evaluate, evaluate_with_report, help_text
from ._teku import _explain, _hints

__all__ = ["Conversation", "Evaluation", "Hint", "Piece", "Report", "evaluate", "evaluate_with_report", "explain", "help_text",
           "hints", "__version__"]

_KINDS = ("number", "word", "comment", "note", "end word", "skipped")


class Piece(NamedTuple):
    """One piece of a text as teku read it.

    text: the piece as written (str for a str text, bytes for bytes-like text);
    begin, end: where it is in the text (characters of a str, else bytes);
    kind: 'number', 'word', 'comment', 'note' (the annotation of 表示),
    'end word' or 'skipped' (text passed over);
    operation: the id of a word's operation, the same for all its words and in
    every version of teku (teku::OperationName), else None;
    operation_name: the operation's name in Japanese ("加算" for たす, 足 and 和),
    else None;
    value: the exact value a number pushed (a Fraction), else None;
    depth: the number of values on the stack after an evaluated number or word;
    report: the Report the piece made (Report.SHOW_ALL for 全表示), else Report.NONE;
    evaluated: False for what was read after the evaluation stopped.
    """

    text: "str | bytes"
    begin: int
    end: int
    kind: str
    operation: "int | None"
    operation_name: "str | None"
    value: object
    depth: int
    report: Report
    evaluated: bool


def _offsets(text):
    """The text's bytes, and its byte offsets as character offsets (None for
    bytes-like text, whose offsets are bytes). TypeError for anything else
    (bytes(3) would be three NUL bytes)."""
    if not isinstance(text, str):
        return bytes(memoryview(text)), None
    chars = {}
    at = 0
    for i, ch in enumerate(text):
        chars[at] = i
        at += len(ch.encode("utf-8"))
    chars[at] = len(text)
    return text.encode("utf-8"), chars


def explain(text, *, step_limit=0):
    """The pieces of the text in reading order, as `teku --explain TEXT` shows
    them: a list of Piece. The text is evaluated as teku.evaluate evaluates
    it (a help option is text too); `step_limit` is evaluate's. When memory
    runs out, a piece with Report.OUT_OF_MEMORY says so (the last one, over
    the rest of the text, when the reading was cut short); MemoryError when
    not even that piece could be had."""
    pieces = []
    raw, chars = _offsets(text)
    for begin, end, kind, operation, name, value, depth, report, evaluated in _explain(raw, step_limit):
        if chars is not None:
            b, e = chars[begin], chars[end]
            piece = text[b:e]
        else:
            b, e = begin, end
            piece = raw[begin:end]
        pieces.append(Piece(piece, b, e, _KINDS[kind], operation or None, name or None, value, depth,
                            Report(report), evaluated))
    return pieces


class Hint(NamedTuple):
    """Something teku passed over, or read, in a way the writer probably did
    not mean, as `teku --hints TEXT` says it.

    text: the part of the text it is about (str for a str text, bytes for
    bytes-like text; empty for the values left at the end);
    begin, end: where that is in the text (characters of a str, else bytes;
    both the text's length for the values left at the end);
    kind: 'unknown-word' (プラス for たす), 'sign' (3+4), 'kanji-numeral' (三),
    'unit' (3万), 'degree' (30度 with a trigonometric word), 'inside-word'
    (積 in 面積), 'report' (a report explained) or 'left-values' (values left
    below the one displayed);
    message: the hint, one line in Japanese.
    """

    text: "str | bytes"
    begin: int
    end: int
    kind: str
    message: str


def hints(text, *, encoding="utf-8", step_limit=0):
    """The hints of the text, in its order (the values left at the end last):
    a list of Hint, empty when teku read the text as meant. The text is
    evaluated as teku.explain evaluates it; `encoding` and `step_limit` are
    evaluate's. The hints never change what the text evaluates to.
    MemoryError when memory ran out before all of them could be had."""
    raw, chars = _offsets(text)
    out = []
    for begin, end, kind, message in _hints(raw, encoding, step_limit):
        if chars is not None:
            begin, end = chars[begin], chars[end]
            part = text[begin:end]
        else:
            part = raw[begin:end]
        out.append(Hint(part, begin, end, kind, message))
    return out
