"""teku: a calculator in Reverse Polish Notation whose input is Japanese text.

    >>> import teku
    >>> teku.evaluate("3と4をたす")
    '                 7\\n'
    >>> c = teku.Conversation()
    >>> c.feed("1 3 わる")
    ''
    >>> c.finish()
    '     0.33333333333\\n'
"""
from ._teku import Conversation, Evaluation, Report, __version__, evaluate, evaluate_with_report

__all__ = ["Conversation", "Evaluation", "Report", "evaluate", "evaluate_with_report", "__version__"]
