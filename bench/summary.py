#!/usr/bin/env python3
"""Medians of a hyperfine run (--export-json), and how each command grows with the books.

Commands named "BOOKS: WHAT" (e.g. "10x items: server, month totals") are also compared with the
same WHAT on the first BOOKS of the run: the ratio of their medians, user and system time apart.
   summary.py times.json
"""
import json
import sys


def main(path):
    results = json.load(open(path))["results"]
    width = max(len(r["command"]) for r in results)
    for r in results:
        print(f'{r["command"]:{width}}  median {r["median"] * 1000:8.1f} ms  '
              f'user {r["user"] * 1000:7.1f} ms  system {r["system"] * 1000:6.1f} ms')
    first_books = {}
    grown = []
    for r in results:
        books, sep, what = r["command"].partition(": ")
        if not sep:
            continue
        if what not in first_books:
            first_books[what] = (books, r)
        elif first_books[what][0] != books:
            grown.append((books, what, r, first_books[what]))
    if grown:
        print()
        for books, what, r, (base_books, base) in grown:
            print(f'{books} / {base_books}, {what}: median {r["median"] / base["median"]:.2f}x, '
                  f'user+system {(r["user"] + r["system"]) / (base["user"] + base["system"]):.2f}x')


if __name__ == "__main__":
    main(sys.argv[1])
