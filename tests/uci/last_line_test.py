#!/usr/bin/env python3
"""The last thinking line names the move played: on 30 positions of the match openings, under short
movetimes and node limits (which cut an iteration short, often after one of its root moves has
replaced the move of the iteration before, or before the first iteration is over), the first move of
the last "info ... pv" line of every search is its "bestmove". A search whose move comes from its
unfinished iteration prints that iteration's line, so some of the node-limited searches must end on a
line whose node count is their limit. The same holds at the levels and with variety, which choose
their move among the root moves once the search is over, often another than the line's first."""
import os
import sys

from uci_pipe_test import quit_engine, start

OPENINGS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "match", "openings", "balanced.txt")
POSITIONS = 30
LIMITS = ["movetime 5", "movetime 20", "movetime 60", "nodes 1", "nodes 3000", "nodes 30000", "nodes 150000"]
# The options of each round, and how many of the positions it searches. A fixed seed replays a level's
# choices.
ROUNDS = [([], POSITIONS), (["Variety value true", "Seed value 1"], 10), (["Skill Level value 3", "Seed value 1"], 10),
          (["Skill Level value 6", "Seed value 4"], 10),
          (["Skill Level value 8", "Seed value 1"], 10)]


def positions():
    with open(OPENINGS) as f:
        lines = [line for line in f if line.strip() and not line.startswith("#")]
    return [line.split(";")[1].strip() for line in lines[:POSITIONS]]


def main():
    failures, searches = [], 0
    for options, count in ROUNDS:
        engine = start(sys.argv[1])
        for option in options:
            engine.send(f"setoption name {option}\n")
        cut_lines = changed_moves = 0
        for fen in positions()[:count]:
            for limit in LIMITS:
                engine.send(f"ucinewgame\nposition fen {fen}\ngo {limit}\n")
                seen = engine.expect("bestmove ")
                played = engine.expect("\n").split()[0]
                lines = [line for line in seen.splitlines() if line.startswith("info depth") and " pv " in line]
                if not lines:
                    failures.append(f"{options}, {fen}, go {limit}: no thinking line")
                    continue
                searches += 1
                last = lines[-1]
                if last.split(" pv ")[1].split()[0] != played:
                    failures.append(f"{options}, {fen}, go {limit}: played {played} after {last}")
                if limit.startswith("nodes") and f" nodes {limit.split()[1]} " in last:
                    cut_lines += 1
                firsts = [line.split(" pv ")[1].split()[0] for line in lines]
                changed_moves += len(firsts) > 1 and firsts[-2] != firsts[-1]
        quit_engine(engine)
        assert not failures, "\n".join(failures)
        what = ", ".join(options) or "the defaults"
        assert cut_lines > 0 or options, "no search ended on the line of its unfinished iteration: the positions test nothing"
        assert changed_moves > 0, f"with {what} no last line named another move than the line before it"
        print(f"with {what}: {cut_lines} searches ended on an unfinished iteration's line, {changed_moves} on another move")
    print(f"{searches} searches: the last line names the move")


if __name__ == "__main__":
    main()
