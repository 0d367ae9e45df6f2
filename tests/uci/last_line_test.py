#!/usr/bin/env python3
"""The last thinking line names the move played: on 30 positions of the match openings, under short
movetimes and node limits (which cut an iteration short, often after one of its root moves has
replaced the move of the iteration before), the first move of the last "info ... pv" line of every
search is its "bestmove". A search whose move comes from its unfinished iteration prints that
iteration's line, so some of the node-limited searches must end on a line whose node count is their
limit.

The same at three levels below full strength and with Variety at full strength, where the move
played is chosen among the root moves and is often not the first of the search's line: one more
line names it, with its own score, so that some of these searches must end on a line that is not
the line before it."""
import os
import sys

from uci_pipe_test import quit_engine, start

OPENINGS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "match", "openings", "balanced.txt")
POSITIONS = 30
LIMITS = ["movetime 5", "movetime 20", "movetime 60", "nodes 3000", "nodes 30000", "nodes 150000"]
# The levels: the options set, and the limits searched (a level's own node budget cuts its search).
SETUPS = [
    ("full strength", [], LIMITS),
    ("level 3, seed 3", [("Skill Level", 3), ("Seed", 3)], ["depth 5", "movetime 20", "nodes 3000"]),
    ("level 6, seed 4", [("Skill Level", 6), ("Seed", 4)], ["depth 5", "movetime 20", "nodes 3000"]),
    ("level 9, seed 5", [("Skill Level", 9), ("Seed", 5)], ["depth 5", "movetime 20", "nodes 30000"]),
    ("variety, seed 2", [("Variety", "true"), ("Seed", 2)], ["depth 4", "movetime 20", "nodes 30000"]),
]


def positions():
    with open(OPENINGS) as f:
        lines = [line for line in f if line.strip() and not line.startswith("#")]
    return ["startpos"] + ["fen " + line.split(";")[1].strip() for line in lines[:POSITIONS]]


def main():
    engine = start(sys.argv[1])
    engine.send("uci\n")
    full = [line for line in engine.expect("uciok").splitlines() if line.startswith("option name Skill Level ")][0].split()[-1]
    failures = []
    for name, options, limits in SETUPS:
        engine.send("".join(f"setoption name {option} value {value}\n" for option, value in options))
        cut_lines = searches = chosen_lines = 0
        for position in positions():
            for limit in limits:
                engine.send(f"ucinewgame\nposition {position}\ngo {limit}\n")
                seen = engine.expect("bestmove ")
                played = engine.expect("\n").split()[0]
                lines = [line for line in seen.splitlines() if line.startswith("info depth") and " pv " in line]
                if not lines:
                    failures.append(f"{name}, {position}, go {limit}: no thinking line")
                    continue
                searches += 1
                last = lines[-1]
                if last.split(" pv ")[1].split()[0] != played:
                    failures.append(f"{name}, {position}, go {limit}: played {played} after {last}")
                if " score " not in last:
                    failures.append(f"{name}, {position}, go {limit}: the last line has no score: {last}")
                if limit.startswith("nodes") and f" nodes {limit.split()[1]} " in last:
                    cut_lines += 1
                if len(lines) > 1 and lines[-2].split(" pv ")[1].split()[0] != played:
                    chosen_lines += 1
        if name == "full strength":
            assert cut_lines > 0, "no search ended on the line of its unfinished iteration: the positions test nothing"
        elif chosen_lines == 0:
            failures.append(f"{name}: every move played was the search's own: the setup tests nothing")
        print(f"{name}: {searches} searches, the last line names the move; {cut_lines} ended on an unfinished "
              f"iteration's line, {chosen_lines} on a line of their own for the move chosen")
        engine.send(f"setoption name Skill Level value {full}\nsetoption name Variety value false\nsetoption name Seed value 0\n")
    quit_engine(engine)
    assert not failures, "\n".join(failures)


if __name__ == "__main__":
    main()
