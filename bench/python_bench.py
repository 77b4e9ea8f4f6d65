"""teku.evaluate per call from Python, beside Python's own eval("3+4").

Run with the interpreter the module is installed for, e.g. the virtual
environment the test suite makes: build/python/venv/bin/python bench/python_bench.py
"""
import timeit

import teku


def per_call_ns(stmt, number=200_000, repeat=7, **names):
    times = timeit.repeat(stmt, number=number, repeat=repeat, globals=names)
    return min(times) / number * 1e9


def main():
    rows = [
        ('teku.evaluate("3と4をたす")', per_call_ns('evaluate("3と4をたす")', evaluate=teku.evaluate)),
        ('eval("3+4")', per_call_ns('eval("3+4")')),
    ]
    c = teku.Conversation()
    c.feed("0")
    rows.append(('Conversation.feed("12を3でわって4をたして ひく")',
                 per_call_ns('feed("12を3でわって4をたして ひく")', feed=c.feed)))
    for name, ns in rows:
        print(f"{name:50s} {ns:8.0f} ns per call")
    print(f"teku.evaluate / eval: {rows[0][1] / rows[1][1]:.2f}")


if __name__ == "__main__":
    main()
