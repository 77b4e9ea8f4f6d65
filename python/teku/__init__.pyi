from ._teku import Conversation as Conversation
from ._teku import Evaluation as Evaluation
from ._teku import Report as Report
from ._teku import __version__ as __version__
from ._teku import evaluate as evaluate
from ._teku import evaluate_with_report as evaluate_with_report

from fractions import Fraction
from typing import Literal, NamedTuple

__all__ = ["Conversation", "Evaluation", "Hint", "Piece", "Report", "evaluate", "evaluate_with_report", "explain",
           "hints", "__version__"]

class Piece(NamedTuple):
    text: str | bytes
    begin: int
    end: int
    kind: Literal["number", "word", "comment", "note", "end word", "skipped"]
    operation: int | None
    operation_name: str | None
    value: Fraction | None
    depth: int
    report: Report
    evaluated: bool

def explain(text: str | bytes | bytearray | memoryview, *, step_limit: int = 0) -> list[Piece]: ...

class Hint(NamedTuple):
    text: str | bytes
    begin: int
    end: int
    kind: Literal["unknown-word", "sign", "kanji-numeral", "unit", "degree", "inside-word", "report", "left-values"]
    message: str

def hints(text: str | bytes | bytearray | memoryview, *, encoding: str = "utf-8", step_limit: int = 0) -> list[Hint]: ...
