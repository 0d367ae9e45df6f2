#!/usr/bin/env python3
"""The levels in order: a short gauntlet with the match runner at a fast clock, in which each level
meets the level three above it, and the higher must score more than half. Three levels apart are some
300 to 450 Elo in the README's table, at which the lower one wins a game in ten or fewer; this checks the order of the
levels, not their Elo, which the calibration (make calibrate) measures.

  gauntlet_test.py PROGRAM OUT_DIR"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "match"))
import match_env  # noqa: E402

GAMES = 10
STEP = 3


def main():
    program, out = sys.argv[1:3]
    node = match_env.prepare("the levels' gauntlet")["node"]
    listing = subprocess.run([program], input="level\nbye\n", stdout=subprocess.PIPE, text=True).stdout
    levels = len(re.findall(r"^(?:oxel> )?\s*\d+\s+\d+ \+-", listing, re.M))
    failures = []
    for low in range(1, levels + 1 - STEP):
        high = low + STEP
        folder = os.path.join(out, f"level-{low}-{high}")
        proc, data = match_env.run_match(node, [
            "-engine", f"cmd={program}", f"name=level-{high}", f"option.Skill Level={high}",
            "-engine", f"cmd={program}", f"name=level-{low}", f"option.Skill Level={low}",
            "-games", str(GAMES), "-concurrency", "5", "-tc", "2+0.05", "-openstart", str(10 * low),
            "-pgn", os.path.join(folder, "games.pgn")], folder, timeout=300)
        print("\n".join(proc.stdout.strip().splitlines()[-12:]))
        score = sum(1 if g["result"] == ("1-0" if g["white"] == f"level-{high}" else "0-1") else
                    0.5 if g["result"] == "1/2-1/2" else 0 for g in data["games"])
        print(f"level {high} against level {low}: {score}/{GAMES}")
        if score <= GAMES / 2:
            failures.append(f"level {high} scored {score}/{GAMES} against level {low}")
        for game in data["games"]:
            if game["reason"] not in ("checkmate", "stalemate", "repetition", "fifty", "material"):
                failures.append(f"levels {low}-{high}, game {game['number']}: {game['text']}")
    return match_env.report(failures)


if __name__ == "__main__":
    sys.exit(main())
