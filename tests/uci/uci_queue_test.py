#!/usr/bin/env python3
"""Lines a GUI sends while a long search runs, behind commands kept for after it: "stop" and "quit"
end the running search at once whatever is kept before them (the kept commands then run in order,
"quit" last), unless a kept "go" stands before a "stop", which then belongs to that later search; and a
clock far beyond any game is held to a share that "stop" can still end. Each case waits for the search
to be under way (its fifth iteration) before it sends, and then checks the engine's state (its position
read by "eval", an option read back) against a fresh process given what the kept commands ask."""
import sys
import time

from uci_pipe_test import bestmove, quit_engine, start
from pipe_test import Engine  # noqa: E402 (uci_pipe_test puts its folder on the path)

ANSWER_WITHIN = 2.0  # a search that is told to end ends at its next clock check, some microseconds later
UNDER_WAY = "info depth 5 "
# The position and the option in force: "isready" is answered at once wherever it stands, so it ends
# what is read only when no search runs.
STATE = "eval\nsetoption name Move Overhead value x\n"

# name, the "go" that runs, the lines sent during it, how many moves are given before "quit" ends the
# program (None: the program goes on), and what a fresh process is given to be in the same state.
CASES = [
    ("stop behind a kept position", "depth 30", "position startpos moves e2e4\nstop\n", None,
     "position startpos moves e2e4\n"),
    ("stop behind a kept option and position", "depth 30",
     "setoption name Move Overhead value 100\nposition startpos moves d2d4\nisready\nstop\n", None,
     "setoption name Move Overhead value 100\nposition startpos moves d2d4\n"),
    ("quit behind a kept position", "depth 30", "position startpos moves e2e4\n" + STATE + "quit\n", 1,
     "position startpos moves e2e4\n"),
    ("quit behind a kept go", "depth 30", "position startpos moves e2e4\ngo depth 30\n" + STATE + "quit\n", 2,
     "position startpos moves e2e4\n"),
    ("a clock of years", "wtime 99999999999 btime 99999999999", "stop\n", None, "position startpos\n"),
    ("a clock of years, the last move before the control", "wtime 99999999999 winc 99999999999 movestogo 1",
     "position startpos moves g1f3\nstop\n", None, "position startpos moves g1f3\n"),
]


def state_lines(text):
    return [line for line in text.splitlines() if line and not line.startswith(("info depth", "readyok"))]


def fresh_state(program, commands):
    engine = start(program)
    engine.send(commands + STATE + "isready\n")
    seen = engine.expect("readyok\n")
    quit_engine(engine)
    return state_lines(seen)


def run_case(program, name, go, during, moves_before_quit, fresh_commands):
    engine = start(program)
    engine.send(f"position startpos\ngo {go}\n")
    engine.expect(UNDER_WAY)
    sent = time.monotonic()
    engine.send(during)
    first = bestmove(engine, ANSWER_WITHIN)
    took = time.monotonic() - sent
    assert took < ANSWER_WITHIN, f"{name}: bestmove {took:.3f} s after the lines"
    assert first[1] in "12", f"{name}: {first}"
    if moves_before_quit is None:
        engine.send(STATE + "isready\n")
        state = state_lines(engine.expect("readyok\n"))
        quit_engine(engine)
    else:
        for _ in range(moves_before_quit - 1):
            later = bestmove(engine, ANSWER_WITHIN)
            assert later[1] in "78", f"{name}: the kept search gave {later}"
        assert engine.proc.wait(ANSWER_WITHIN) == 0, f"{name}: exit status"
        rest = (engine.buffer + engine.proc.stdout.read()).decode()
        assert "bestmove" not in rest, f"{name}: a move after quit"
        state = state_lines(rest)
    expected = fresh_state(program, fresh_commands)
    assert state == expected, f"{name}: state {state} but a fresh process {expected}"


def main():
    program = sys.argv[1]
    for case in CASES:
        run_case(program, *case)
        print(f"{case[0]}: ok")


if __name__ == "__main__":
    main()
