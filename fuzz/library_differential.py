#!/usr/bin/env python3
"""Two builds of the library's C interface on the same random texts,
through fuzz/c_batch.c built against each (one process for all the texts):
the bytes of teku_evaluate and of a conversation, the report and the
encoding must be the same.

    fuzz/library_differential.py 'COMMAND A' 'COMMAND B' [--cases N] [--seed S]

Each command is split as a shell splits words (`wine build-windows/c_batch.exe`).
The texts are those of fuzz/differential.py (its case I of seed S), each case's
input as one text."""
import argparse
import os
import shlex
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import differential  # noqa: E402


def records(texts):
    return b"".join(struct.pack("<I", len(t)) + t for t in texts)


def parse(data, count):
    out, i = [], 0
    for _ in range(count):
        n = struct.unpack_from("<I", data, i)[0]
        evaluated = data[i + 4:i + 4 + n]
        i += 4 + n
        codes = data[i:i + 2]
        i += 2
        n = struct.unpack_from("<I", data, i)[0]
        fed = data[i + 4:i + 4 + n]
        i += 4 + n
        n = struct.unpack_from("<I", data, i)[0]
        finished = data[i + 4:i + 4 + n]
        i += 4 + n
        statuses = data[i:i + 1]
        i += 1
        out.append((evaluated, codes, fed, finished, statuses))
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("a")
    ap.add_argument("b")
    ap.add_argument("--cases", type=int, default=10000)
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()
    tables = differential.load_tables()
    pools = differential.build_pools(tables)
    texts = [differential.make_case(args.seed, i, tables, pools)["input"] for i in range(args.cases)]
    data = records(texts)
    results = []
    for command in (args.a, args.b):
        p = subprocess.run(shlex.split(command), input=data, stdout=subprocess.PIPE, check=True)
        results.append(parse(p.stdout, len(texts)))
    differences = [i for i in range(len(texts)) if results[0][i] != results[1][i]]
    for i in differences[:5]:
        print(f"DIFFERENCE in text {i}: {texts[i]!r}")
        print(f"  a: {results[0][i]!r}")
        print(f"  b: {results[1][i]!r}")
    written = sum(1 for r in results[0] if r[0])
    fed = sum(1 for r in results[0] if r[2] or r[3])
    print(f"{len(texts)} texts, {len(differences)} differences "
          f"({written} evaluations and {fed} conversations wrote something)")
    return 1 if differences else 0


sys.exit(main())
