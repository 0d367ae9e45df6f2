#!/usr/bin/env python3
"""Every mate the engine announces over UCI is a mate: a game against hoichess, its positions searched
one after another as a GUI does (false_mate_game.uci), in which oxel_tt 1.0.0 announced a mate in 10 to
16 for 16 moves where stockfish finds none shorter than 19 (a score stored for a board where an
en-passant capture was possible, found again for the same board without it). Then positions with
mates that are there to be found. Each "score mate N" printed is checked by stockfish: for N > 0 it
must find a mate in N or fewer for the side to move, for N < 0 one in |N| or fewer for the other side.
"""
import os
import re
import sys

from uci_pipe_test import quit_engine, start

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import needs  # noqa: E402

GAME = os.path.join(os.path.dirname(os.path.abspath(__file__)), "false_mate_game.uci")

# Positions whose mates are real, each searched after the one before it in the same process, so that
# the table carries mates from one to the next as in a game.
REAL_MATES = """uci
ucinewgame
position fen 8/8/8/7r/8/5k2/8/6K1 b - - 0 1
go depth 10
position fen 8/8/8/4r3/8/5k2/7K/8 b - - 0 1
go depth 10
position fen 8/8/8/4r3/8/5k2/7K/8 b - - 0 1 moves e5e1 h2h3
go depth 10
ucinewgame
position fen 8/8/8/4k3/8/8/8/KQ6 w - - 0 1
go depth 10
position fen 8/8/8/4k3/8/8/8/KQ6 w - - 0 1 moves b1b5 e5f4
go depth 10
position fen 8/8/8/4k3/8/8/8/KQ6 w - - 0 1 moves b1b5 e5f4 a1b2 f4f3
go depth 10
position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1
go depth 6
"""
STOCKFISH_MS = 20000


def claims(program, script):
    """The announced mates: (the position command, N), once for each position and N. Each search is
    answered before the next command is sent, as a GUI does."""
    engine = start(program)
    found, position = [], None
    for line in script.splitlines():
        if line.strip() in ("", "uci", "isready", "quit"):
            continue
        if line.startswith("position"):
            position = line
        engine.send(line + "\n")
        if not line.startswith("go"):
            continue
        seen = engine.expect("bestmove ", 300)
        engine.expect("\n")
        for n in re.findall(r"^info .*score mate (-?\d+)", seen, re.M):
            if (position, int(n)) not in found:
                found.append((position, int(n)))
    quit_engine(engine)
    return found


def stockfish_mate(engine, position, n):
    """The shortest mate stockfish finds for the side to move within its time (positive), for the other
    side (negative), or None."""
    engine.send(f"ucinewgame\n{position}\ngo mate {abs(n)} movetime {STOCKFISH_MS}\n")
    seen = engine.expect("bestmove ", STOCKFISH_MS / 1000 + 30)
    engine.expect("\n")
    scores = re.findall(r"score mate (-?\d+)", seen)
    return int(scores[-1]) if scores else None


def main():
    program = sys.argv[1]
    found, missing = needs.find("stockfish")
    if missing:
        return needs.missing_status("the check of the announced mates", missing)
    with open(GAME) as f:
        game = f.read()
    announced = claims(program, game) + claims(program, REAL_MATES)
    stockfish = start(found["stockfish"])
    faults = []
    for position, n in announced:
        got = stockfish_mate(stockfish, position, n)
        ok = got is not None and got != 0 and (got > 0) == (n > 0) and abs(got) <= abs(n)
        print(f"{'ok' if ok else 'FALSE'}: mate {n} announced, stockfish {got}: {position[-70:]}")
        if not ok:
            faults.append(f"mate {n} announced where stockfish finds {got}: {position}")
    quit_engine(stockfish)
    if not any(position in REAL_MATES for position, _ in announced):
        faults.append("no mate announced in the positions that have one: the check sees nothing")
    assert not faults, "\n".join(faults)
    print(f"{len(announced)} mates announced, each one a mate")
    return 0


if __name__ == "__main__":
    sys.exit(main())
