#!/usr/bin/env python3
"""Games under a game clock on a busy machine: with busy processes of its own at three times the
processors, the program plays games against itself at 1 s a side and an increment, as a GUI keeps the
clock (uci_clock_test.py), and must not lose one on time. The busy processes end with the test.

No program can keep a clock whose increment is smaller than what its shortest move costs the clock: a
search of a millisecond, the pipes, and the waits for a processor, which a busy machine makes long. So
the increment comes from what the test measures on this machine under the same load: the mean time of
"go movetime 1" from sending it to reading "bestmove", a few times over, and never less than 10 ms,
the increment of a quiet machine. What the program must show is that it plans its moves to keep its
clock through the machine's longer waits."""
import os
import signal
import statistics
import subprocess
import sys
import time

from uci_clock_test import play_game
from uci_pipe_test import quit_engine, start

GAMES = 4
MOVES_A_SIDE = 150
LOAD_PER_PROCESSOR = 3
LEAST_INCREMENT_MS = 10
SHORTEST_MOVES = 40
INCREMENT_PER_SHORTEST_MOVE = 3


def processors():
    return len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count() or 1


def shortest_moves_ms(program):
    """The times of "go movetime 1", from sending it to reading "bestmove", in milliseconds, sorted."""
    engine = start(program)
    times = []
    for _ in range(SHORTEST_MOVES):
        engine.send("position startpos\nisready\n")
        engine.expect("readyok\n")
        sent = time.monotonic()
        engine.send("go movetime 1\n")
        engine.expect("bestmove ")
        times.append((time.monotonic() - sent) * 1000)
        engine.expect("\n")
    quit_engine(engine)
    return sorted(times)


def main():
    program = sys.argv[1]
    count = LOAD_PER_PROCESSOR * processors()
    busy = [subprocess.Popen(["sh", "-c", "while :; do :; done"], start_new_session=True) for _ in range(count)]
    try:
        moves = shortest_moves_ms(program)
        increment = max(LEAST_INCREMENT_MS, round(INCREMENT_PER_SHORTEST_MOVE * statistics.mean(moves)))
        print(f"with {count} busy processes, \"go movetime 1\" took {statistics.median(moves):.1f} ms (median), "
              f"{statistics.mean(moves):.1f} ms (mean), {moves[-1]:.1f} ms at most: an increment of {increment} ms",
              flush=True)
        for game in range(GAMES):
            line = play_game(program, increment_ms=increment, moves_a_side=MOVES_A_SIDE)
            print(f"game {game + 1} at 1 s + {increment} ms: {line}", flush=True)
    finally:
        for process in busy:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
    print("no game lost on time: ok")


if __name__ == "__main__":
    main()
