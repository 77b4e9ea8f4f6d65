import enum
from fractions import Fraction
from typing import Literal, NamedTuple

__version__: str

class Report(enum.Enum):
    NONE = 0
    EMPTY_STACK = 1
    MALFORMED_NUMBER = 2
    OUT_OF_RANGE = 3
    OUT_OF_MEMORY = 4
    SHOW_ALL = 5
    LIMIT = 6

class Evaluation(NamedTuple):
    text: str | bytes
    report: Report
    encoding: Literal["utf-8", "shift_jis"]

def evaluate(
    text: str | bytes | bytearray | memoryview, *, encoding: str = "utf-8", step_limit: int = 0,
    help_options: bool = False
) -> str | bytes: ...
def evaluate_with_report(
    text: str | bytes | bytearray | memoryview, *, encoding: str = "utf-8", step_limit: int = 0,
    help_options: bool = False
) -> Evaluation: ...

def help_text(
    text: str | bytes | bytearray | memoryview, *, language: str = "en", encoding: str = "utf-8"
) -> str | bytes: ...

class Conversation:
    def __init__(self, *, encoding: str = "utf-8", step_limit: int = 0) -> None: ...
    def feed(self, text: str | bytes | bytearray | memoryview) -> str | bytes: ...
    def write(self, data: str | bytes | bytearray | memoryview) -> str | bytes: ...
    def finish(self) -> str | bytes: ...
    def reset(self) -> None: ...
    def interrupt(self) -> None: ...
    @property
    def stack(self) -> list[float]: ...
    @property
    def stack_exact(self) -> list[Fraction]: ...
    @property
    def depth(self) -> int: ...
    @property
    def stopped(self) -> bool: ...
    @property
    def report(self) -> Report: ...
    @property
    def ended(self) -> bool: ...
    @property
    def encoding(self) -> Literal["utf-8", "shift_jis"]: ...
