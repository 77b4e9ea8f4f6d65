from ._teku import Conversation as Conversation
from ._teku import __version__ as __version__
from ._teku import evaluate as evaluate

from fractions import Fraction
from typing import Literal, NamedTuple

__all__ = ["Conversation", "Piece", "evaluate", "explain", "__version__"]

class Piece(NamedTuple):
    text: str | bytes
    begin: int
    end: int
    kind: Literal["number", "word", "comment", "note", "end word", "skipped"]
    op: int | None
    value: Fraction | None
    depth: int
    report: str | None
    evaluated: bool

def explain(text: str | bytes) -> list[Piece]: ...
