#!/usr/bin/env python3
"""Writes the seed corpus fuzz/corpus/ from the test cases.

Each seed is one mode byte (bit 0: the text is the first argument, else
standard input; bit 1: Shift-JIS locale; bit 2: standard input also read
through a descriptor in pieces of 1 + (bits 3-7) bytes) and the text. Texts come from the
arg and stdin lines of tests/golden/*.cases and from the string literals of
the unit tests.  Run from anywhere; rewrites the directory.
"""
import hashlib
import pathlib
import re
import shutil

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "fuzz" / "corpus"


def unescape_cases(s):
    out = bytearray()
    i = 0
    b = s.encode()
    while i < len(b):
        c = b[i]
        if c != 0x5C or i + 1 == len(b):
            out.append(c)
            i += 1
            continue
        n = chr(b[i + 1])
        i += 2
        if n == "n":
            out += b"\n"
        elif n == "r":
            out += b"\r"
        elif n == "t":
            out += b"\t"
        elif n == "c":
            out += b"\\c"
        elif n == "x":
            out.append(int(b[i:i + 2], 16))
            i += 2
        else:
            out += n.encode()
    return bytes(out)


def cases_texts():
    for path in sorted((ROOT / "tests" / "golden").glob("*.cases")):
        args, stdin = [], b""
        for line in path.read_text(encoding="utf-8").splitlines() + ["=== end"]:
            if line.startswith("=== "):
                if args:
                    yield 1, args[0]
                if stdin:
                    yield 0, stdin
                args, stdin = [], b""
            elif line.startswith("arg "):
                args.append(unescape_cases(line[4:]))
            elif line.startswith("stdin "):
                v = unescape_cases(line[6:])
                stdin += v[:-2] if v.endswith(b"\\c") else v + b"\n"


LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def unescape_c(s):
    out = bytearray()
    b = s.encode()
    i = 0
    while i < len(b):
        c = b[i]
        if c != 0x5C:
            out.append(c)
            i += 1
            continue
        n = chr(b[i + 1])
        i += 2
        if n == "x":
            j = i
            while j < len(b) and chr(b[j]) in "0123456789abcdefABCDEF":
                j += 1
            out.append(int(b[i:j], 16) & 0xFF)
            i = j
        elif n in "01234567":
            j = i - 1
            while j < len(b) and j < i + 2 and chr(b[j]) in "01234567":
                j += 1
            out.append(int(b[i - 1:j], 8) & 0xFF)
            i = j
        else:
            out += {"n": b"\n", "r": b"\r", "t": b"\t", "0": b"\0"}.get(n, n.encode())
    return bytes(out)


def unit_test_texts():
    for path in sorted((ROOT / "tests").glob("*/*_test.cc")):
        for m in LITERAL.finditer(path.read_text(encoding="utf-8")):
            t = unescape_c(m.group(1))
            if t and not t.endswith(b".h") and len(t) < 2000:
                yield t


def main():
    seeds = set()
    for mode, text in cases_texts():
        seeds.add(bytes([mode]) + text)
        seeds.add(bytes([mode | 2]) + text)
        if mode == 0:
            # Also through a descriptor, one byte and three bytes at a time.
            seeds.add(b"\x04" + text)
            seeds.add(b"\x16" + text)
    for text in unit_test_texts():
        seeds.add(b"\x01" + text)
        if b"\n" in text:
            seeds.add(b"\x00" + text)
    shutil.rmtree(OUT, ignore_errors=True)
    OUT.mkdir(parents=True)
    for s in seeds:
        (OUT / hashlib.sha1(s).hexdigest()).write_bytes(s)
    print(f"{len(seeds)} seeds in {OUT}")


if __name__ == "__main__":
    main()
