#!/usr/bin/env python3
"""Talks UCI to a program through pipes held open, as a GUI does, and times its answers: "stop" and
"isready" during a search are answered at once, "quit" during a search ends the program at once, a
search with "movetime" keeps to it, commands sent during a search wait for it in order (and end an
infinite one), a "quit" behind them runs in its turn, and the end of input ends the program with exit
status 0 after the move of the search it interrupts."""
import os
import select
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from pipe_test import Engine  # noqa: E402

# Seconds within which "stop", "isready" and "quit" must be answered during a search that would not end
# by itself: a few milliseconds on a quiet machine, far longer than that on a busy one, far shorter than
# the iteration that a program which listened only between iterations would finish first.
PROMPT_AT_ONCE = 0.5
MOVETIME_MARGIN = 0.5  # seconds beyond its movetime within which a search must answer
STARTUP = 60  # seconds within which the program must say uciok: Wine on a busy machine is slow to start


def start(program, env=None):
    engine = Engine(program, env=env)
    engine.send("uci\n")
    engine.expect("uciok\n", STARTUP)
    return engine


def quit_engine(engine):
    engine.send("quit\n")
    status = engine.proc.wait(10)
    assert status == 0, f"exit status {status} after quit"


def bestmove(engine, seconds=10):
    engine.expect("bestmove ", seconds)
    return engine.expect("\n").strip()


def timed(engine, command, marker, seconds=10):
    sent = time.monotonic()
    engine.send(command)
    seen = engine.expect(marker, seconds)
    return time.monotonic() - sent, seen


def assert_legal(engine, played, move):
    """The engine itself accepts the move after the moves played from the starting position, or it
    would say so in an info string."""
    engine.send(f"position startpos moves {played} {move}\nisready\n")
    seen = engine.expect("readyok\n")
    assert "info string" not in seen, f"{move} refused after {played!r}: {seen!r}"


def stop_and_isready(program):
    engine = start(program)
    engine.send("position startpos moves e2e4\ngo infinite\n")
    time.sleep(0.5)
    took, _ = timed(engine, "isready\n", "readyok\n")
    assert took < PROMPT_AT_ONCE, f"readyok during the search after {took:.3f} s"
    time.sleep(0.2)
    took, _ = timed(engine, "stop\n", "bestmove ")
    assert took < PROMPT_AT_ONCE, f"bestmove after {took:.3f} s of stop"
    move = engine.expect("\n").strip()
    assert_legal(engine, "e2e4", move)
    # A stop that comes before the first clock check still gives a legal move.
    engine.send("position startpos\ngo infinite\nstop\n")
    assert_legal(engine, "", bestmove(engine))
    quit_engine(engine)


def movetime(program):
    engine = start(program)
    engine.send("position startpos\n")
    for ms in (50, 300):
        took, _ = timed(engine, f"go movetime {ms}\n", "bestmove ")
        engine.expect("\n")
        assert ms / 1000 - 0.005 <= took < ms / 1000 + MOVETIME_MARGIN, f"movetime {ms} took {took:.3f} s"
    quit_engine(engine)


def node_limit_beyond_32_bits(program):
    # A limit of three billion nodes is a limit like any other, on every system (a long has 32 bits on
    # Windows): the search runs on until "stop", printing its iterations.
    engine = start(program)
    engine.send("position startpos\ngo nodes 3000000000\n")
    time.sleep(0.3)
    took, seen = timed(engine, "stop\n", "bestmove ")
    assert "info depth 4 " in seen and took < PROMPT_AT_ONCE, f"go nodes 3000000000 after {took:.3f} s: {seen!r}"
    engine.expect("\n")
    quit_engine(engine)


def commands_during_a_search(program):
    engine = start(program)
    # During a limited search "position" and "go" wait for it; both searches answer, in order.
    engine.send("position startpos\ngo movetime 300\nposition startpos moves e2e4\ngo depth 2\n")
    first, second = bestmove(engine), bestmove(engine)
    assert_legal(engine, "", first)
    assert_legal(engine, "e2e4", second)
    # An infinite search could never end without "stop": a new command ends it.
    engine.send("position startpos\ngo infinite\n")
    time.sleep(0.3)
    took, _ = timed(engine, "position startpos moves d2d4\ngo depth 1\n", "bestmove ")
    assert took < PROMPT_AT_ONCE, f"the infinite search went on for {took:.3f} s"
    engine.expect("\n")
    assert_legal(engine, "d2d4", bestmove(engine))
    # A "stop" behind a kept "go" belongs to that later search, not to the running one.
    took, _ = timed(engine, "position startpos\ngo movetime 300\ngo infinite\nstop\n", "bestmove ")
    assert took >= 0.29, f"the stop of the later search ended the running one after {took:.3f} s"
    engine.expect("\n")
    took, _ = timed(engine, "", "bestmove ")
    assert took < PROMPT_AT_ONCE, f"the infinite search went on for {took:.3f} s after its stop"
    engine.expect("\n")
    # "quit" behind kept commands runs in its turn, after them: sent at once, this script gets both moves.
    engine.send("position startpos\ngo depth 5\nposition startpos moves e2e4\ngo depth 5\nquit\n")
    first, second = bestmove(engine), bestmove(engine)
    assert first[1] in "12" and second[1] in "78", f"moves {first} and {second}"
    assert engine.proc.wait(10) == 0
    assert b"bestmove" not in engine.proc.stdout.read()
    # So does one sent during a search, behind commands kept during it: the infinite search ends for them.
    engine = start(program)
    engine.send("position startpos\ngo infinite\n")
    time.sleep(0.2)
    engine.send("position startpos moves d2d4\ngo depth 3\nquit\n")
    first, second = bestmove(engine), bestmove(engine)
    assert first[1] in "12" and second[1] in "78", f"moves {first} and {second}"
    assert engine.proc.wait(10) == 0


def arrived(engine, marker, seconds):
    """Reads what the engine writes for up to `seconds`; whether `marker` has arrived (it stays unread)."""
    if marker.encode() in engine.buffer:
        return True
    if select.select([engine.proc.stdout], [], [], seconds)[0]:
        engine.buffer += os.read(engine.proc.stdout.fileno(), 4096)
    return marker.encode() in engine.buffer


def long_line_in_pieces(program):
    # A line longer than the input buffer that arrives in pieces during a search: the search keeps to
    # its time while the line is still coming (its move comes before the line's last piece is sent,
    # however long the machine makes the pieces' gaps); then the line is run.
    engine = start(program)
    line = "position startpos moves " + "g1f3 g8f6 f3g1 f6g8 " * 300
    engine.send("position startpos\n")
    sent = time.monotonic()
    engine.send("go movetime 200\n")
    pieces = [line[i:i + 300] for i in range(0, len(line), 300)]  # 80 pieces, 20 ms apart or more
    took = None
    for piece in pieces[:-1]:
        engine.send(piece)
        if took is None and arrived(engine, "bestmove ", 0.02):
            took = time.monotonic() - sent
        elif took is not None:
            time.sleep(0.02)
    assert took is not None, "bestmove of go movetime 200 only after the long line had come whole"
    assert took < 0.2 + MOVETIME_MARGIN, f"bestmove after {took:.3f} s of go movetime 200"
    engine.expect("bestmove ", 1)
    engine.expect("\n")
    engine.send(pieces[-1] + "\nisready\n")
    seen = engine.expect("readyok\n")
    assert "info string" not in seen, f"the long line was refused: {seen!r}"
    # A line longer than any command is dropped with a message, and the search it came in goes on (an
    # infinite one, which only the "stop" after the line ends, however slowly the line comes).
    engine.send("go infinite\n" + "x" * 200000)
    engine.send("\n")
    assert not arrived(engine, "bestmove ", 0.1), "the long line ended the search"
    engine.send("stop\n")
    seen = engine.expect("bestmove ", 10)
    assert "info string line too long, ignored" in seen, seen[-300:]
    engine.expect("\n")
    quit_engine(engine)


def quit_during_a_search(program):
    engine = start(program)
    engine.send("position startpos\ngo infinite\n")
    time.sleep(0.3)
    sent = time.monotonic()
    engine.send("quit\n")
    status = engine.proc.wait(10)
    took = time.monotonic() - sent
    assert status == 0, f"exit status {status}"
    assert took < PROMPT_AT_ONCE, f"quit took {took:.3f} s"
    assert b"bestmove" not in engine.proc.stdout.read()


def end_of_input(program):
    # An infinite search can get no "stop" any more: it gives its move, and the program ends.
    engine = start(program)
    engine.send("position startpos\ngo infinite\n")
    time.sleep(0.2)
    engine.proc.stdin.close()
    bestmove(engine, PROMPT_AT_ONCE * 10)
    assert engine.proc.wait(10) == 0
    # A limited search runs to its limit first.
    engine = start(program)
    engine.send("position startpos\ngo movetime 300\n")
    sent = time.monotonic()
    engine.proc.stdin.close()
    bestmove(engine)
    assert time.monotonic() - sent >= 0.29
    assert engine.proc.wait(10) == 0


def main():
    program = sys.argv[1]
    for check in (stop_and_isready, movetime, node_limit_beyond_32_bits, commands_during_a_search, long_line_in_pieces,
                  quit_during_a_search, end_of_input):
        check(program)
        print(f"{check.__name__}: ok")


if __name__ == "__main__":
    main()
