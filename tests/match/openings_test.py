#!/usr/bin/env python3
"""The stored openings: every line reads (its moves lead to its FEN), stockfish's score of each lies
within +-0.50, and the positions differ; and the script that made them, run again with the seed of the
file's header, gives the file's first lines again.

  openings_test.py OUT_DIR"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import match_env  # noqa: E402

FILE = os.path.join(match_env.ROOT, "match", "openings", "balanced.txt")
CHECK = """
import { readOpenings } from "%s";
const openings = readOpenings(process.argv[1]);
console.log(openings.length);
""" % os.path.join(match_env.ROOT, "match", "lib", "openings.mjs")


def main():
    found = match_env.prepare("the match runner's openings test", "stockfish")
    node = found["node"]
    failures = []
    text = open(FILE).read()
    lines = [line for line in text.splitlines() if line and not line.startswith("#")]
    read = subprocess.run([node, "--input-type=module", "-e", CHECK, FILE], stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True)
    if read.returncode != 0 or read.stdout.strip() != str(len(lines)):
        failures.append(f"the runner does not read the file: {read.stdout.strip()}")
    scores = [float(line.split(";")[2]) for line in lines]
    if any(abs(s) > 0.5 for s in scores):
        failures.append(f"scores beyond +-0.50: {[s for s in scores if abs(s) > 0.5]}")
    positions = {" ".join(line.split(";")[1].split()[:4]) for line in lines}
    if len(positions) != len(lines) or len(lines) < 100:
        failures.append(f"{len(lines)} openings, {len(positions)} positions")

    made = re.search(r"^# Made by: node match/make-openings.mjs (.*)$", text, re.M)
    seed = re.search(r"-seed (\d+)", made.group(1)).group(1) if made else None
    if not seed:
        failures.append("the header does not give the command and its seed")
    else:
        again = subprocess.run([node, os.path.join(match_env.ROOT, "match", "make-openings.mjs"), "-count", "2",
                                "-seed", seed, "-stockfish", found["stockfish"]],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, timeout=120)
        fresh = [line for line in again.stdout.splitlines() if line and not line.startswith("#")]
        if fresh != lines[:2]:
            failures.append(f"the script gives {fresh}, the file begins {lines[:2]}")
    print(f"{len(lines)} openings, scores from {min(scores):+.2f} to {max(scores):+.2f}")
    return match_env.report(failures)


if __name__ == "__main__":
    sys.exit(main())
