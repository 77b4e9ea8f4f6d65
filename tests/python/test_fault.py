"""The module under a malloc-failure shim (tests/fault/fault_shim.c): with
one allocation failing, or every one from some point on, at each allocation
the calls make, the interpreter lives on: a call raises (MemoryError, mostly) or gives
teku's out-of-memory report, and nothing ends the process."""
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

import pytest

SHIM = os.environ.get("TEKU_FAULT_SHIM")

SCRIPT = """
import fractions, sys
import teku
"".encode("cp932")  # the codecs the calls use, loaded before the sweep
c = teku.Conversation()
w = teku.Conversation()
if len(sys.argv) > 1:
    raise SystemExit(0)  # the set-up alone, to count its allocations
calls = [
    lambda: teku.evaluate("3と4をたす"),
    lambda: teku.evaluate_with_report("1 0 わる"),
    lambda: c.feed("1 2 たす 表示\\n3 表示（三）".encode("cp932")),
    lambda: c.stack_exact,
    lambda: w.write(b"5 \\xe8\\xa1"),
    lambda: w.write(b"\\xa8\\xe7\\xa4\\xba\\n6"),
    lambda: w.finish(),
    lambda: c.report,
    lambda: teku.Conversation(encoding="sjis", step_limit=10).feed("5 階乗 表示"),
]
for call in calls:
    try:
        call()
    except Exception:  # MemoryError, or Python's own "can't allocate lock"
        pass
sys.stdout.write("alive\\n")
"""


def run(script, *args, **env):
    with tempfile.NamedTemporaryFile("r") as count:
        full = dict(os.environ, LD_PRELOAD=SHIM, PYTHONHASHSEED="0", TEKU_COUNT_FILE=count.name, **env)
        # The timeout only keeps a hang from holding the suite up.
        done = subprocess.run([sys.executable, "-c", script, *args], env=full, capture_output=True, text=True, timeout=120)
        return done, int(count.read() or 0)


@pytest.mark.skipif(not SHIM, reason="TEKU_FAULT_SHIM names no shim")
@pytest.mark.parametrize("mode", ["once", "from"])
def test_failed_allocations_in_calls_never_end_the_interpreter(mode):
    done, after_setup = run(SCRIPT, "setup")
    assert done.returncode == 0, done.stderr
    done, at_end = run(SCRIPT)
    assert (done.returncode, done.stdout) == (0, "alive\n"), done.stderr
    assert at_end > after_setup

    def attempt(n):
        done, _ = run(SCRIPT, TEKU_FAIL_AT=str(n), TEKU_FAIL_MODE=mode)
        if mode == "once":
            ok = done.returncode == 0 and done.stdout == "alive\n"
        else:
            # With nothing more to be had, even writing "alive" or the
            # traceback of a MemoryError may fail; what counts is that the
            # interpreter ended as it ends itself.
            ok = done.returncode in (0, 1, 120) and not any(
                word in done.stderr for word in ("terminate called", "Fatal Python error", "ABORT"))
        return None if ok else (n, done.returncode, done.stderr[-300:])

    with ThreadPoolExecutor(4) as pool:
        failures = [f for f in pool.map(attempt, range(after_setup + 1, at_end + 1)) if f]
    assert failures == []
