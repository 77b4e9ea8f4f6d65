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
"""
from typing import NamedTuple

from ._teku import Conversation, Evaluation, Report, __version__, evaluate, evaluate_with_report
from ._teku import _explain

__all__ = ["Conversation", "Evaluation", "Piece", "Report", "evaluate", "evaluate_with_report", "explain",
           "__version__"]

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


def explain(text, *, step_limit=0):
    """The pieces of the text in reading order, as `teku --explain TEXT` shows
    them: a list of Piece. The text is evaluated as teku.evaluate evaluates
    it (a help option is text too); `step_limit` is evaluate's. When memory
    runs out, a piece with Report.OUT_OF_MEMORY says so (the last one, over
    the rest of the text, when the reading was cut short); MemoryError when
    not even that piece could be had."""
    pieces = []
    if isinstance(text, str):
        raw = text.encode("utf-8")
        # Byte offsets into character offsets.
        chars = {}
        at = 0
        for i, ch in enumerate(text):
            chars[at] = i
            at += len(ch.encode("utf-8"))
        chars[at] = len(text)
    else:
        raw = bytes(text)
        chars = None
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
