"""Short feeds on several threads at once: TOTAL feeds of TEXT split over
THREADS threads, each with its own Conversation. Timed from outside against
one thread, e.g.

    hyperfine 'build/python/venv/bin/python bench/python_threads.py 1' \\
        'build/python/venv/bin/python bench/python_threads.py 4'

so that the ratio says what four threads cost against one for the same work.
Usage: python_threads.py THREADS [TOTAL] [TEXT]
"""
import sys
import threading

import teku


def main():
    threads = int(sys.argv[1])
    total = int(sys.argv[2]) if len(sys.argv) > 2 else 2_000_000
    text = sys.argv[3] if len(sys.argv) > 3 else "12を3でわって4をたして ひく"

    def work(n):
        c = teku.Conversation()
        c.feed("0")
        feed = c.feed
        for _ in range(n):
            feed(text)

    running = [threading.Thread(target=work, args=(total // threads,)) for _ in range(threads)]
    for t in running:
        t.start()
    for t in running:
        t.join()


if __name__ == "__main__":
    main()
