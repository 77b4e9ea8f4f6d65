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



# Under a lasting failure (every allocation from the Nth on), a call either
# raises MemoryError or returns what says the failure: evaluate's text is
# never empty (teku's report is in it, or there was no memory even for
# that), nor a conversation's that was neither stopped nor ended; explain's
# list is never empty (it ends with the out-of-memory piece).
# The script marks where the calls' allocations begin and end by the shim's
# count (the count at exit also holds the interpreter's ending), and writes
# its answers by os.write from bytes made before them. The run that measures
# has the same arguments and environment, to the length of each, as the runs
# that fail, so that the allocations before the mark are the same.
LASTING = """
import ctypes, os, sys
import teku
count = ctypes.CDLL(os.environ["LD_PRELOAD"]).teku_fault_shim_count
count.restype = ctypes.c_ulong
text = "1と2をたして表示（小計）" * 20
teku.evaluate(text)
teku.explain(text)
c = teku.Conversation()
c.feed(text)
c.reset()
MEMORY, EMPTY, GIVEN = b"memory\\n", b"empty\\n", b"given\\n"
measure = sys.argv[1] == "measure"
begin = count()
try:
    out = teku.evaluate(text)
except MemoryError:
    os.write(1, MEMORY)
else:
    os.write(1, EMPTY if out == "" else GIVEN)
try:
    pieces = teku.explain(text)
except MemoryError:
    os.write(1, MEMORY)
else:
    os.write(1, EMPTY if len(pieces) == 0 else GIVEN)
try:
    out = c.feed(text)
except MemoryError:
    os.write(1, MEMORY)
else:
    os.write(1, EMPTY if out == "" else GIVEN)
if measure:
    end = count()
    print(begin, end)
"""


@pytest.mark.skipif(not SHIM, reason="TEKU_FAULT_SHIM names no shim")
def test_a_lasting_failure_is_a_memory_error_or_the_report():
    done, _ = run(LASTING, "measure", TEKU_FAIL_AT="0" * 9, TEKU_FAIL_MODE="from")
    assert done.returncode == 0, done.stderr
    *answers, marks = done.stdout.splitlines()
    assert answers == ["given"] * 3
    begin, end = map(int, marks.split())
    assert end > begin

    def attempt(n):
        done, _ = run(LASTING, "failing", TEKU_FAIL_AT=f"{n:09d}", TEKU_FAIL_MODE="from")
        fatal = any(word in done.stderr for word in ("terminate called", "Fatal Python error", "ABORT"))
        ok = done.returncode in (0, 1, 120) and not fatal and "empty" not in done.stdout
        return None if ok else (n, done.returncode, done.stdout, done.stderr[-300:])

    with ThreadPoolExecutor(4) as pool:
        failures = [f for f in pool.map(attempt, range(begin + 1, end + 2)) if f]
    assert failures == []
