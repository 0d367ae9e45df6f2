#!/usr/bin/env python3
"""Games under a game clock on a busy machine: with busy processes of its own at three times the
processors, the program plays games against itself at 1 s + 10 ms a side, as a GUI keeps the clock
(uci_clock_test.py), and must not lose one on time. The busy processes end with the test."""
import os
import signal
import subprocess
import sys

from uci_clock_test import play_game

GAMES = 4
MOVES_A_SIDE = 150
LOAD_PER_PROCESSOR = 3


def processors():
    return len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count() or 1


def main():
    program = sys.argv[1]
    count = LOAD_PER_PROCESSOR * processors()
    busy = [subprocess.Popen(["sh", "-c", "while :; do :; done"], start_new_session=True) for _ in range(count)]
    try:
        for game in range(GAMES):
            print(f"game {game + 1} with {count} busy processes: {play_game(program, moves_a_side=MOVES_A_SIDE)}", flush=True)
    finally:
        for process in busy:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
    print("no game lost on time: ok")


if __name__ == "__main__":
    main()
