#!/usr/bin/env python3
"""The move a search gives is the move it chose, promotion piece and all: for pawns about to promote,
of either colour, with and without a capture, and where a knight is worth more than a queen, the
"bestmove" of every search, at fixed depths and under short movetimes (which abandon an iteration part
way), is the first move of its last thinking line, and from depth 4 or 20 ms on the move the position
calls for."""
import sys

from uci_pipe_test import bestmove, quit_engine, start

# FEN, the move that wins.
POSITIONS = [
    ("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8q"),
    ("r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7a8q"),
    ("4k3/8/8/8/8/8/1p6/4K3 b - - 0 1", "b2b1q"),
    ("4k3/8/8/8/8/8/1p6/R3K3 b - - 0 1", "b2a1q"),
    # The knight checks and forks king and queen; a queen would only be exchanged.
    ("8/2q1P1k1/8/8/8/8/8/K7 w - - 0 1", "e7e8n"),
    ("k7/8/8/8/8/8/2Q1p1K1/8 b - - 0 1", "e2e1n"),
]
# Each limit, and whether a search with it finds the winning move. A search that finds it at depth 4
# finds it under a movetime once it has reached depth 4 (on a busy machine 20 ms may not get there).
LIMITS = [("depth 2", False), ("depth 3", False), ("depth 4", True), ("depth 6", True), ("movetime 5", False),
          ("movetime 20", True), ("movetime 50", True), ("movetime 120", True)]
FINDS_IT_AT_DEPTH = 4


def search(engine, fen, limit):
    """The first move of the last thinking line and the move given."""
    engine.send(f"position fen {fen}\ngo {limit}\n")
    seen = engine.expect("bestmove ")
    lines = [line for line in seen.splitlines() if line.startswith("info depth") and " pv " in line]
    assert lines, f"{fen}, go {limit}: no thinking line in {seen!r}"
    chosen = lines[-1].split(" pv ")[1].split()[0]
    depth = max(int(line.split()[2]) for line in lines)
    return chosen, engine.expect("\n").strip(), depth


def main():
    engine = start(sys.argv[1])
    failures = []
    for fen, winning in POSITIONS:
        for limit, finds_it in LIMITS:
            engine.send("ucinewgame\n")
            chosen, played, depth = search(engine, fen, limit)
            finds_it = finds_it and (limit.startswith("depth") or depth >= FINDS_IT_AT_DEPTH)
            if played != chosen or (finds_it and played != winning):
                failures.append(f"{fen}, go {limit}: searched {chosen}, played {played}, wins with {winning}")
    quit_engine(engine)
    assert not failures, "\n".join(failures)
    print(f"{len(POSITIONS)} positions x {len(LIMITS)} limits: ok")


if __name__ == "__main__":
    main()
