"""What the tests compare the module with: the built program."""
import os
import subprocess

TEKU = os.environ["TEKU_BINARY"]
# The codec that reads each output encoding the module names.
CODEC = {"utf-8": "utf-8", "shift_jis": "cp932"}


def program(args, stdin=b"", lang="C.UTF-8"):
    """The bytes the built program writes."""
    env = {k: v for k, v in os.environ.items() if not k.startswith(("LANG", "LC_"))}
    env["LANG"] = lang
    return subprocess.run([TEKU, *args], input=stdin, env=env, capture_output=True, check=True).stdout
