#!/usr/bin/env python3
"""The move a search gives is the move it chose, promotion piece and all: for pawns about to promote,
of either colour, with and without a capture, and where a knight is worth more than a queen, the
"bestmove" of every search, at fixed depths and under short movetimes (which abandon an iteration part
way), is the first move of its last thinking line, and from depth 2 on the move the position calls for."""
import sys

from uci_pipe_test import bestmove, quit_engine, start

# FEN, the move that wins (from depth 2 on).
POSITIONS = [
    ("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8q"),
    ("r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7a8q"),
    ("4k3/8/8/8/8/8/1p6/4K3 b - - 0 1", "b2b1q"),
    ("4k3/8/8/8/8/8/1p6/R3K3 b - - 0 1", "b2a1q"),
    # The knight checks and forks king and queen; a queen would only be exchanged.
    ("8/2q1P1k1/8/8/8/8/8/K7 w - - 0 1", "e7e8n"),
    ("k7/8/8/8/8/8/2Q1p1K1/8 b - - 0 1", "e2e1n"),
]
LIMITS = ["depth 2", "depth 3", "depth 4", "depth 6", "movetime 5", "movetime 20", "movetime 50", "movetime 120"]


def search(engine, fen, limit):
    """The first move of the last thinking line and the move given."""
    engine.send(f"position fen {fen}\ngo {limit}\n")
    seen = engine.expect("bestmove ")
    lines = [line for line in seen.splitlines() if line.startswith("info depth") and " pv " in line]
    assert lines, f"{fen}, go {limit}: no thinking line in {seen!r}"
    chosen = lines[-1].split(" pv ")[1].split()[0]
    return chosen, engine.expect("\n").strip()


def main():
    engine = start(sys.argv[1])
    failures = []
    for fen, winning in POSITIONS:
        for limit in LIMITS:
            engine.send("ucinewgame\n")
            chosen, played = search(engine, fen, limit)
            if played != chosen or played != winning:
                failures.append(f"{fen}, go {limit}: searched {chosen}, played {played}, wins with {winning}")
    quit_engine(engine)
    assert not failures, "\n".join(failures)
    print(f"{len(POSITIONS)} positions x {len(LIMITS)} limits: ok")


if __name__ == "__main__":
    main()
