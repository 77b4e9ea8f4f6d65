from ._teku import Conversation as Conversation
from ._teku import __version__ as __version__
from ._teku import evaluate as evaluate

__all__ = ["Conversation", "evaluate", "__version__"]
