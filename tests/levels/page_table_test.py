#!/usr/bin/env python3
"""The page names each level with its Elo (web/src/levels.js): they must be the Elo figures of the
engine's own table, as its "level" command lists them.

  page_table_test.py PROGRAM"""
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def main():
    listing = subprocess.run([sys.argv[1]], input="level\nbye\n", stdout=subprocess.PIPE, text=True).stdout
    engine = {int(m[1]): int(m[2]) for m in re.finditer(r"^(?:oxel> )?\s*(\d+)\s+(\d+) \+-", listing, re.M)}
    page_text = open(os.path.join(ROOT, "web", "src", "levels.js")).read()
    page = {int(m[1]): int(m[2]) for m in re.finditer(r"\{ level: (\d+), elo: (\d+) \}", page_text)}
    if len(engine) < 2 or engine != page:
        print(f"FAIL: the engine's levels {engine} and the page's {page} differ")
        return 1
    print("the page's levels are the engine's:", page)
    return 0


if __name__ == "__main__":
    sys.exit(main())
