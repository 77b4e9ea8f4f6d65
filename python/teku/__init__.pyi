from ._teku import Conversation as Conversation
from ._teku import Evaluation as Evaluation
from ._teku import Report as Report
from ._teku import __version__ as __version__
from ._teku import evaluate as evaluate
from ._teku import evaluate_with_report as evaluate_with_report

__all__ = ["Conversation", "Evaluation", "Report", "evaluate", "evaluate_with_report", "__version__"]
