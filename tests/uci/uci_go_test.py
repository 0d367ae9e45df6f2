#!/usr/bin/env python3
"""The words of "go" besides the limits of time, depth and nodes, through pipes held open as a GUI
holds them: "mate N" searches until it has proven a mate in N moves or fewer and plays it (or, with
none, until "stop"); "searchmoves" limits the root to the moves given, wherever it stands on the line;
"ponder" thinks without a limit until "ponderhit" puts the limits of its "go" in force, or "stop" ends
it, and the "Ponder" option offered in the "uci" answer makes "bestmove" name the reply to ponder on; a
clock given for the other side only leaves the side to move no time. The times asserted are bounds
with room for a busy machine: what is checked is the order of the answers."""
import sys
import time

from uci_pipe_test import assert_legal, quit_engine, start
from pipe_test import Engine  # noqa: E402 (uci_pipe_test puts its folder on the path)

# Long enough that a search still running has not just ended by itself, short enough to keep the test
# quick; a busy machine only makes searches slower, never faster.
STILL_THINKING = 0.5
ANSWER_WITHIN = 3.0  # the bound for an answer that is due at once or after a short limit


def search(engine, fen, go, seconds=10):
    """The info lines and the words of "bestmove" of one search that ends by itself."""
    engine.send(f"position fen {fen}\ngo {go}\n")
    seen = engine.expect("bestmove ", seconds)
    words = engine.expect("\n").split()
    return [line for line in seen.splitlines() if line.startswith("info")], words


def pv_moves(lines):
    return [line.split(" pv ")[1].split()[0] for line in lines if " pv " in line]


def no_answer_yet(engine, seconds=STILL_THINKING):
    time.sleep(seconds)
    engine.send("isready\n")
    seen = engine.expect("readyok\n", ANSWER_WITHIN)
    assert "bestmove" not in seen, f"the search answered before its time: {seen!r}"


def stop(engine):
    sent = time.monotonic()
    engine.send("stop\n")
    engine.expect("bestmove ", ANSWER_WITHIN)
    assert time.monotonic() - sent < ANSWER_WITHIN
    return engine.expect("\n").split()


# FEN, the mate's length in moves, the moves that give it (by Debian's stockfish).
MATES = [
    ("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1, {"a1a8"}),
    ("kr6/p7/8/8/8/8/5PPP/3QR1K1 w - - 0 1", 2, {"d1d5", "d1f3"}),
    ("1k6/8/8/1K6/8/8/8/7R w - - 0 1", 3, {"b5b6", "b5c6"}),
    ("r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1", 3, {"f8c5"}),
]


def go_mate(program):
    engine = start(program)
    for fen, length, moves in MATES:
        for n in range(length, 4):
            engine.send("ucinewgame\n")
            lines, words = search(engine, fen, f"mate {n}")
            score = lines[-1].split(" score ")[1].split()
            assert score[0] == "mate" and 0 < int(score[1]) <= n, f"{fen}, go mate {n}: {lines[-1]}"
            assert words[0] in moves and pv_moves(lines)[-1] == words[0], f"{fen}, go mate {n}: {words}"
    # A mate longer than asked for, and no mate at all: the search goes on until "stop".
    for fen, go in (("1k6/8/8/1K6/8/8/8/7R w - - 0 1", "mate 2"), ("4k3/8/8/8/8/8/8/4K2R w K - 0 1", "mate 1"),
                    ("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "mate 3")):
        engine.send(f"ucinewgame\nposition fen {fen}\ngo {go}\n")
        no_answer_yet(engine)
        words = stop(engine)
        engine.send(f"position fen {fen} moves {words[0]}\nisready\n")
        assert "info string" not in engine.expect("readyok\n"), f"{fen}, go {go}: {words}"
    # The other limits of the line still count.
    lines, words = search(engine, MATES[2][0], "mate 3 depth 2")
    assert "mate" not in lines[-1] and lines[-1].startswith("info depth 2 "), lines
    sent = time.monotonic()
    lines, words = search(engine, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "mate 2 movetime 200")
    assert 0.19 <= time.monotonic() - sent < ANSWER_WITHIN, "go mate 2 movetime 200"
    quit_engine(engine)


START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
MATE_IN_ONE = "k7/8/1K6/8/8/8/8/7R w - - 0 1"  # h1h8


def go_searchmoves(program):
    engine = start(program)
    cases = [  # FEN, the words of "go", the moves that the root may search
        (START, "searchmoves a2a3 depth 4", {"a2a3"}),
        (START, "depth 4 searchmoves h2h4 a2a3", {"a2a3", "h2h4"}),
        (START, "searchmoves g1h3 b1a3 movetime 100", {"g1h3", "b1a3"}),
        (START, "nodes 20000 searchmoves b2b3", {"b2b3"}),
        (MATE_IN_ONE, "searchmoves b6c6 b6a6 depth 5", {"b6c6", "b6a6"}),  # not the mate
        (MATE_IN_ONE, "searchmoves h1h7 e2e4 depth 3", {"h1h7"}),  # e2e4 is no move here
    ]
    for fen, go, allowed in cases:
        engine.send("ucinewgame\n")
        lines, words = search(engine, fen, go)
        assert words[0] in allowed and set(pv_moves(lines)) <= allowed, f"{fen}, go {go}: {words} after {lines}"
        assert ("e2e4" in go) == any("info string" in line for line in lines), f"{fen}, go {go}: {lines}"
    # Only moves that are not legal: the engine says so and searches every move.
    lines, words = search(engine, MATE_IN_ONE, "searchmoves a8a7 h1h9 depth 3")
    assert sum("is no legal move here" in line for line in lines) == 2, lines
    assert words[0] == "h1h8", words
    # The next search has every root move again.
    lines, words = search(engine, MATE_IN_ONE, "depth 3")
    assert words[0] == "h1h8", words
    quit_engine(engine)


def go_ponder(program):
    engine = Engine(program)
    engine.send("uci\n")
    assert "option name Ponder type check default false\n" in engine.expect("uciok\n")
    engine.send("setoption name Ponder value true\n")
    # Pondering goes on past the limits of its "go"; they count from "ponderhit", the time from then on.
    engine.send("position startpos moves e2e4 e7e5\ngo ponder movetime 300\n")
    no_answer_yet(engine)
    sent = time.monotonic()
    engine.send("ponderhit\n")
    engine.expect("bestmove ", ANSWER_WITHIN)
    took = time.monotonic() - sent
    words = engine.expect("\n").split()
    assert 0.29 <= took < ANSWER_WITHIN, f"bestmove {took:.3f} s after ponderhit with movetime 300"
    assert len(words) == 3 and words[1] == "ponder", words
    assert_legal(engine, f"e2e4 e7e5 {words[0]}", words[2])
    # A depth already reached while pondering ends the search at "ponderhit".
    engine.send("position startpos moves d2d4\ngo ponder depth 3\n")
    no_answer_yet(engine)
    sent = time.monotonic()
    engine.send("ponderhit\n")
    engine.expect("bestmove ", ANSWER_WITHIN)
    engine.expect("\n")
    assert time.monotonic() - sent < ANSWER_WITHIN
    # The clock's share is taken at "ponderhit" too.
    engine.send("position startpos moves d2d4\ngo ponder wtime 30000 btime 30000\n")
    no_answer_yet(engine)
    engine.send("ponderhit\n")
    engine.expect("bestmove ", ANSWER_WITHIN)
    engine.expect("\n")
    # "stop" while pondering gives the move at once; "ponderhit" behind it is for no search and changes
    # nothing.
    engine.send("position startpos moves g1f3\ngo ponder\n")
    no_answer_yet(engine)
    words = stop(engine)
    engine.send("ponderhit\n")
    assert_legal(engine, "g1f3", words[0])
    # Without the option, "bestmove" names no reply.
    engine.send("setoption name Ponder value false\nposition startpos\ngo depth 3\n")
    engine.expect("bestmove ")
    assert len(engine.expect("\n").split()) == 1
    quit_engine(engine)


def clock_for_the_other_side(program):
    engine = start(program)
    for played, go in (("e2e4", "wtime 100000 winc 1000"), ("", "btime 60000 binc 500 movestogo 40")):
        sent = time.monotonic()
        engine.send(f"position startpos moves {played}\ngo {go}\n")
        seen = engine.expect("bestmove ", ANSWER_WITHIN)
        move = engine.expect("\n").strip()
        assert time.monotonic() - sent < ANSWER_WITHIN
        depths = [line.split()[2] for line in seen.splitlines() if line.startswith("info depth")]
        assert depths == ["1"], f"go {go} after {played!r}: {seen!r}"
        assert_legal(engine, played, move)
    quit_engine(engine)


def main():
    program = sys.argv[1]
    for check in (go_mate, go_searchmoves, go_ponder, clock_for_the_other_side):
        check(program)
        print(f"{check.__name__}: ok")


if __name__ == "__main__":
    main()
