#!/usr/bin/env python3
"""teku's four front doors on the same random inputs: the program, the C++
interface (Feed), the C interface (the stream's calls with their stretches;
both through the driver tests/api/front_doors.cc builds, teku_front_doors)
and the Python module (line by line, one feed of the whole, and writes in
pieces, each stretch read in its own encoding). Every input gives the same
bytes through all four, and the report code of each library call names the
message its output ends with (none for none and for 全表示).

    front_doors.py PROGRAM DRIVER [--cases N] [--seed S] [--jobs J]

Run with a Python that imports the module (the test suite's virtual
environment, build/python/venv/bin/python). The inputs are those of
differential.py: sentences in command-parameter mode, and conversations of
up to thirty lines, a few of them in the other encoding, with every kind of
line end. The output encoding is UTF-8 for three inputs in four and
Shift-JIS for the rest, given to the program by its locale and to the
library as its option."""
import argparse
import multiprocessing
import os
import random
import re
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import differential  # noqa: E402

import teku  # noqa: E402

CODEC = {"utf-8": "utf-8", "shift_jis": "cp932"}
# The reports that write a message line, by the names of their texts in
# src/text/texts.cc.
REPORT_OF_TEXT = {
    "StackEmpty": teku.Report.EMPTY_STACK,
    "Malformed": teku.Report.MALFORMED_NUMBER,
    "OutOfRange": teku.Report.OUT_OF_RANGE,
    "OutOfMemory": teku.Report.OUT_OF_MEMORY,
    "Limit": teku.Report.LIMIT,
}


def request(case):
    """The input of a case as the library takes it: evaluate or converse,
    the output encoding, the bytes."""
    kind = "E" if case["mode"] == "arg" else "C"
    text = case["argv"][0] if kind == "E" else case["stdin"]
    encoding = "shift_jis" if random.Random(f"enc:{case['index']}").random() < 0.25 else "utf-8"
    return kind, encoding, text


def program(binary, kind, encoding, text):
    env = {k: v for k, v in os.environ.items() if not k.startswith(("LANG", "LC_"))}
    env["LANG"] = "ja_JP.SJIS" if encoding == "shift_jis" else "C.UTF-8"
    # The library writes --help's section in English, as the program does
    # with English messages (the encoding is LANG's still).
    env["LC_MESSAGES"] = "C"
    argv, stdin = ([binary, text], b"") if kind == "E" else ([binary], text)
    return subprocess.run(argv, input=stdin, env=env, capture_output=True, timeout=60).stdout


def program_worker(args):
    binary, kind, encoding, text = args
    return program(binary, kind, encoding, text)


def lines_of(text):
    """The input cut after each line end, as the conversation reads it: LF,
    CR, CR LF and 0x1A."""
    return [m.group(0) for m in re.finditer(rb"[^\r\n\x1a]*(?:\r\n|\r|\n|\x1a|$)", text) if m.group(0)]


def by_python(kind, encoding, text):
    """The module's output as bytes, and its report. A conversation is fed
    one line at a time, so that each call's output is in the one encoding
    the conversation has after it; one feed of the whole must read back as
    the same text."""
    if kind == "E":
        e = teku.evaluate_with_report(text, encoding=encoding, help_options=True)
        out = e.text if isinstance(e.text, bytes) else e.text.encode(CODEC[e.encoding])
        return out, e.report
    c = teku.Conversation(encoding=encoding)
    out = bytearray()
    texts = []
    for line in lines_of(text):
        piece = c.feed(line)
        texts.append(piece)
        out += piece if isinstance(piece, bytes) else piece.encode(CODEC[c.encoding])
    piece = c.finish()
    texts.append(piece)
    out += piece if isinstance(piece, bytes) else piece.encode(CODEC[c.encoding])
    report = c.report
    whole = teku.Conversation(encoding=encoding)
    at_once = [whole.feed(text), whole.finish()]
    if all(isinstance(t, str) for t in texts + at_once) and "".join(at_once) != "".join(texts):
        return None, "one feed of the whole reads back otherwise than line by line"
    # The stream in random pieces, each one call of teku's: each stretch of
    # the output read in its own encoding, as one feed of the whole reads.
    rng = random.Random(f"cuts:{len(text)}:{text[:16]!r}")
    cuts = sorted(rng.sample(range(1, len(text)), min(len(text) - 1, 5))) if len(text) > 1 else []
    stream = teku.Conversation(encoding=encoding)
    in_pieces = [stream.write(text[a:b]) for a, b in zip([0] + cuts, cuts + [len(text)])] + [stream.finish()]
    if all(isinstance(t, str) for t in in_pieces + at_once) and "".join(in_pieces) != "".join(at_once):
        return None, "writes in pieces read back otherwise than one feed of the whole"
    return bytes(out), report


def same_text(python, program):
    """Whether the module's output, read back to bytes, is the program's
    text: line by line the same bytes, or the same characters in CP932.
    CP932 gives some characters two codes (the NEC-selected and the IBM
    extensions, 0xED/0xEE and 0xFA-0xFC), which a str cannot tell apart, so
    a line the module decoded reads back with the one Python's codec
    chooses."""
    a, b = python.split(b"\n"), program.split(b"\n")
    if len(a) != len(b):
        return False
    for x, y in zip(a, b):
        if x == y:
            continue
        try:
            if x.decode("cp932") != y.decode("cp932"):
                return False
        except UnicodeDecodeError:
            return False
    return True


def message_lines(tables):
    """Each such report's message line in both encodings, as texts.cc has
    them."""
    lines = {REPORT_OF_TEXT[name]: {sjis, utf8} for name, sjis, utf8 in tables["messages"] if name in REPORT_OF_TEXT}
    if len(lines) != len(REPORT_OF_TEXT):
        sys.exit("front_doors: the report messages were not all found in texts.cc")
    return lines


def message_report(out, messages):
    """The report whose message line the output holds, or NONE."""
    found = [r for r, lines in messages.items() if any(line in lines for line in re.split(rb"\r?\n", out))]
    return found[0] if len(found) == 1 else (teku.Report.NONE if not found else found)


def read_record(pipe):
    head = pipe.read(5)
    report, size = head[0], struct.unpack("<I", head[1:])[0]
    return pipe.read(size), report


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("program", help="the teku program")
    ap.add_argument("driver", help="teku_front_doors, built by the test suite")
    ap.add_argument("--cases", type=int, default=50000)
    ap.add_argument("--seed", type=int, default=None, help="seed (default: random, printed)")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    args = ap.parse_args()
    seed = args.seed if args.seed is not None else random.SystemRandom().randrange(1 << 32)
    print(f"front_doors: {args.cases} cases, seed {seed}", flush=True)
    start = time.time()
    tables = differential.load_tables()
    messages = message_lines(tables)
    pools = differential.build_pools(tables)
    cases = [differential.make_case(seed, i, tables, pools) for i in range(args.cases)]
    requests = [request(c) for c in cases]
    with multiprocessing.Pool(args.jobs) as pool:
        programs = pool.map(program_worker, [(args.program, *r) for r in requests], chunksize=64)
    driver = subprocess.Popen([args.driver], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    failures = []
    counts = {}
    for case, (kind, encoding, text), expected in zip(cases, requests, programs):
        driver.stdin.write(kind.encode() + (b"s" if encoding == "shift_jis" else b"u") +
                           struct.pack("<I", len(text)) + text)
        driver.stdin.flush()
        cpp = read_record(driver.stdout)
        c = read_record(driver.stdout)
        py = by_python(kind, encoding, text)
        problems = []
        python_code = py[1].value if isinstance(py[1], teku.Report) else None
        for door, (out, report) in (("C++", cpp), ("C", c), ("Python", py)):
            if out is None:
                problems.append(f"{door}: {report}")
                continue
            if out != expected and not (door == "Python" and same_text(out, expected)):
                problems.append(f"{door} writes {out!r}, the program {expected!r}")
            code = report.value if isinstance(report, teku.Report) else report
            if code == 255:
                problems.append(f"{door}: a call did not return TEKU_OK")
                continue
            if code != python_code:
                problems.append(f"{door} reports {code}, Python {python_code}")
            said = message_report(out, messages)
            if code in (r.value for r in messages):
                if said != teku.Report(code):
                    problems.append(f"{door} reports {code}, its output says {said}")
            elif said != teku.Report.NONE:
                problems.append(f"{door} reports {code}, its output says {said}")
        name = py[1].name if isinstance(py[1], teku.Report) else "?"
        counts[name] = counts.get(name, 0) + 1
        if problems:
            failures.append((case["index"], kind, encoding, text, problems))
            if len(failures) >= 10:
                break
    driver.stdin.close()
    driver.wait()
    for index, kind, encoding, text, problems in failures:
        print(f"case {index} ({'evaluate' if kind == 'E' else 'conversation'}, {encoding}): {text!r}")
        for p in problems:
            print(f"  {p}")
    print("  reports: " + ", ".join(f"{k} {v}" for k, v in sorted(counts.items(), key=lambda kv: -kv[1])))
    kinds = sum(1 for r in requests if r[0] == "E")
    print(f"  {kinds} evaluations, {len(requests) - kinds} conversations")
    if failures:
        print(f"{len(failures)} case(s) differ (seed {seed})")
        return 1
    print(f"{args.cases} cases, the four doors agree ({time.time() - start:.1f}s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
