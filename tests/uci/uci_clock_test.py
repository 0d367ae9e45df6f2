#!/usr/bin/env python3
"""A game of 40 moves a side that the program plays against itself under a game clock, as a GUI keeps
it: "wtime 1000 btime 1000 winc 10 binc 10" at the start, each side's clock charged with the time from
sending "go" to receiving "bestmove" (pipes and scheduling included) and credited with the increment
after each move. The engine must never use more than its clock holds."""
import sys
import time

from uci_pipe_test import quit_engine, start

START_MS = 1000
INCREMENT_MS = 10
MOVES_A_SIDE = 40


def play_game(program, start_ms=START_MS, increment_ms=INCREMENT_MS, moves_a_side=MOVES_A_SIDE):
    """Plays one game; returns a line about it. Fails on a move that takes more than the clock holds."""
    engine = start(program)
    engine.send("ucinewgame\nisready\n")
    engine.expect("readyok\n")
    clock = [start_ms, start_ms]
    moves = []
    closest, slowest = start_ms, 0
    for ply in range(2 * moves_a_side):
        side = ply % 2
        engine.send(f"position startpos moves {' '.join(moves)}\nisready\n")
        seen = engine.expect("readyok\n")
        assert "info string" not in seen, f"the engine refused its own moves: {seen!r}"
        sent = time.monotonic()
        engine.send(f"go wtime {clock[0]} btime {clock[1]} winc {increment_ms} binc {increment_ms}\n")
        engine.expect("bestmove ", 10)
        move = engine.expect("\n").strip()
        used = round((time.monotonic() - sent) * 1000)
        assert used <= clock[side], f"ply {ply + 1}: used {used} ms with {clock[side]} ms on the clock"
        closest = min(closest, clock[side] - used)
        slowest = max(slowest, used)
        clock[side] += increment_ms - used
        if move == "0000":
            break  # the game is over
        moves.append(move)
    quit_engine(engine)
    return (f"{len(moves)} plies, clocks left {clock[0]} and {clock[1]} ms, least left after a move "
            f"{closest} ms, longest move {slowest} ms")


def main():
    print(play_game(sys.argv[1]) + ": ok")


if __name__ == "__main__":
    main()
