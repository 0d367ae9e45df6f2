#!/usr/bin/env python3
"""What a careless or hostile GUI sends, a case each in one table: "go" with a number that means
nothing (mate 0, depth -3, movetime -1, nodes 0, a word without its number) is answered with an info
string naming the word, and the search runs as if the word had not been given (with no limit left,
until "stop"); a node limit too small for the first iteration still gets that iteration searched and
its line printed; a level's move, chosen among the root moves after its search, is the last line's
first move; a NUL byte ends a line's content, with an info string, and the rest of that line never
runs. In every case the last "info ... pv" line names the move given, and afterwards the engine
searches exactly as a fresh process does."""
import re
import sys

from uci_pipe_test import quit_engine, start

START = "position startpos"
LEVEL_FEN = "position fen rnbqkb1r/pp2pp1p/2p2np1/3p4/2PP4/3BP3/PP3PPP/RNBQK1NR w KQkq - 0 5"
AT_LEVEL_4 = "setoption name Seed value 7\nsetoption name Skill Level value 4\n"
BACK_TO_FULL_STRENGTH = "setoption name Skill Level value 11\nsetoption name Seed value 0\n"
OPEN_ENDED_DEPTH = 5  # an open-ended search gets this deep before "stop": no limit of 1 node or 0 ms held it

# What is sent, the info string that must answer it (a regular expression, or None when none may),
# and how the search ends: by itself, or only on "stop". Then what is sent to this process and to a
# fresh one before a search that each then runs, whose answers must be the same.
AFTERWARDS = "ucinewgame\nposition startpos moves e2e4 e7e5\ngo depth 5\n"
SAME_AFTERWARDS = ("", "", AFTERWARDS)
CASES = [
    (f"{START}\ngo nodes 0\n", r"go: nodes 0 ignored", "stop", SAME_AFTERWARDS),
    (f"{START}\ngo nodes -5\n", r"go: nodes -5 ignored", "stop", SAME_AFTERWARDS),
    (f"{START}\ngo nodes 1\n", None, "itself", SAME_AFTERWARDS),
    (f"{START}\ngo nodes 2\n", None, "itself", SAME_AFTERWARDS),
    (f"{START}\ngo mate 0\n", r"go: mate 0 ignored", "stop", SAME_AFTERWARDS),
    (f"{START}\ngo mate -1\n", r"go: mate -1 ignored", "stop", SAME_AFTERWARDS),
    (f"{START}\ngo mate x\n", r"go: mate without a number", "stop", SAME_AFTERWARDS),
    (f"{START}\ngo depth -3\n", r"go: depth -3 ignored", "stop", SAME_AFTERWARDS),
    (f"{START}\ngo depth 0\n", r"go: depth 0 ignored", "stop", SAME_AFTERWARDS),
    (f"{START}\ngo movetime -1\n", r"go: movetime -1 ignored", "stop", SAME_AFTERWARDS),
    (f"{START}\ngo depth\n", r"go: depth without a number", "stop", SAME_AFTERWARDS),
    (f"{START}\ngo wtime\n", r"go: wtime without a number", "stop", SAME_AFTERWARDS),
    # The other limits of the line still count.
    (f"{START}\ngo depth -3 depth 2\n", r"go: depth -3 ignored", "itself", SAME_AFTERWARDS),
    (f"{START}\ngo movetime -1 nodes 5000\n", r"go: movetime -1 ignored", "itself", SAME_AFTERWARDS),
    (f"{START}\ngo mate 0 depth 3\n", r"go: mate 0 ignored", "itself", SAME_AFTERWARDS),
    # A level chooses its move after its search, here another than its line's.
    (f"{AT_LEVEL_4}{LEVEL_FEN}\ngo depth 2\n", r"level \d+ of \d+", "itself",
     (BACK_TO_FULL_STRENGTH, "", AFTERWARDS)),
    # A NUL byte: the line's content ends there, and the rest of it is not run.
    ("position startpos moves e2e4\0 e7e5\ngo depth 3\n", r"NUL byte in a line", "itself",
     ("", "position startpos moves e2e4\ngo depth 3\n", "go depth 4\n")),
    ("position startpos\0go depth 2\nisready\0 junk\n", r"NUL byte in a line", None,
     ("", "position startpos\n", "go depth 4\n")),
]


def without_timing(text):
    """The answers with what depends on the machine's speed taken out."""
    return re.sub(r" (time|nps) \d+", "", text)


def search_output(engine, setup, search):
    """What a search answers after the setup (and the search that it may hold), up to its move."""
    engine.send(setup)
    if "go " in setup:
        engine.expect("bestmove ")
    engine.send("isready\n")
    engine.expect("readyok\n")
    engine.send(search)
    return without_timing(engine.expect("bestmove ", 60) + engine.expect("\n"))


def check_last_line(seen, played, case):
    lines = [line for line in seen.splitlines() if line.startswith("info depth") and " pv " in line]
    assert lines, f"{case!r}: no thinking line before bestmove {played}: {seen!r}"
    assert lines[-1].split(" pv ")[1].split()[0] == played, f"{case!r}: bestmove {played} after {lines[-1]!r}"


def run_case(program, sent, info, ends, afterwards):
    engine = start(program)
    engine.send(sent)
    if ends == "stop":
        seen = engine.expect(f"info depth {OPEN_ENDED_DEPTH} ")
        assert "bestmove" not in seen, f"{sent!r} ended by itself: {seen!r}"
        engine.send("stop\n")
    if ends:
        seen = (seen if ends == "stop" else "") + engine.expect("bestmove ")
        played = engine.expect("\n").split()[0]
        check_last_line(seen, played, sent)
    else:
        seen = engine.expect("readyok\n")
        assert "bestmove" not in seen, f"{sent!r}: the rest of a line after its NUL byte ran: {seen!r}"
    strings = [line for line in seen.splitlines() if line.startswith("info string")]
    if info:
        assert strings and all(re.search(info, line) for line in strings), f"{sent!r}: info strings {strings}"
    else:
        assert not strings, f"{sent!r}: info strings {strings}"
    tested_setup, fresh_setup, search = afterwards
    after = search_output(engine, tested_setup, search)
    quit_engine(engine)
    fresh = start(program)
    expected = search_output(fresh, fresh_setup, search)
    quit_engine(fresh)
    assert after == expected, f"after {sent!r} the engine answers\n{after}\nwhere a fresh one answers\n{expected}"


def main():
    program = sys.argv[1]
    for case in CASES:
        run_case(program, *case)
        print(f"{case[0]!r}: ok")


if __name__ == "__main__":
    main()
