#!/usr/bin/env python3
"""Runs the page's model tests (tests/web/unit/*.mjs, Node.js's own test runner) once Node.js and the
page's npm packages are there (make web fetches them)."""
import glob
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import needs  # noqa: E402
import page_site  # noqa: E402


def main():
    root = sys.argv[1]
    test = "the page's model tests"
    found, missing = needs.find("node")
    if missing:
        return needs.missing_status(test, missing)
    status = page_site.missing_status(test, [os.path.join(root, "web/node_modules/chess.js"),
                                             os.path.join(root, "web/node_modules/@mliebelt/pgn-parser")])
    if status:
        return status
    tests = sorted(glob.glob(os.path.join(HERE, "unit", "*.mjs")))
    return subprocess.call([found["node"], "--test", *tests])


if __name__ == "__main__":
    sys.exit(main())
