#!/usr/bin/env python3
"""Over UCI the search plays to win, and with the option "Repetitions And Mate Distance" off it is the
search of the console and XBoard again. A table of cases gives the move played and the score with the
option on (the default) and off: a position that occurred twice in the game given by "position ...
moves", which the winning side steers clear of making the third time, and one that occurred once,
which is no draw; a perpetual check on the search path, which the losing side
seeks; the same moves of the pieces with a capture between, which repeat nothing; and the mate that a
stored score once made the engine announce and miss (two positions searched one after the other). All of it
is the specified search's ("Search specified"), whose moves, scores and games these are.
Then games against stockfish: after the searches of one position, every mate the engine announces in
the same game is real, which is to say that it mates within that many moves against stockfish's
defence. With the option off the first of those games shows the fault of old: a mate in 2 announced,
a mate in 3 played."""
import os
import re
import sys

from uci_pipe_test import bestmove, quit_engine, start

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import needs  # noqa: E402

OPTION = "Repetitions And Mate Distance"

# Name, the position, the limit, and for each setting of the option the move and the score of the last
# thinking line; where the builds differ, by build. One search follows another without "ucinewgame"
# when the case lists several positions: only the last is checked.
CASES = [
    ("a position of the game twice: the winning side does not make it the third time",
     ["position fen 7k/1R6/8/8/8/8/8/4K3 b - - 0 1 moves h8g8 b7b2 g8h8 b2b7 h8g8 b7b2 g8h8"], "depth 6",
     {"on": {"oxel": ("e1d2", "cp 535"), "oxel_tt": ("b2b8", "cp 535")}, "off": ("b2b7", "cp 555")}),
    ("a position of the game once: going back to it is no draw",
     ["position fen 7k/1R6/8/8/8/8/8/4K3 b - - 0 1 moves h8g8 b7b2 g8h8"], "depth 6",
     {"on": ("b2b7", "cp 555"), "off": ("b2b7", "cp 555")}),
    ("two queens up, a position of the game once more on the board: no draw for the side two queens down",
     ["position fen 4k3/8/8/8/8/8/8/QQ2K3 w - - 0 1 moves a1a2 e8d8 a2a1"], "depth 4",
     {"on": {"oxel": ("d8e8", "cp -1905"), "oxel_tt": ("d8e8", "cp -1880")},
      "off": {"oxel": ("d8e8", "cp -1905"), "oxel_tt": ("d8e8", "cp -1880")}}),
    ("the pieces back where they stood, but a pawn taken between: no repetition",
     ["position fen 7k/1R6/8/8/8/8/1p6/4K3 b - - 0 1 moves h8g8 b7b2 g8h8"], "depth 6",
     {"on": ("b2b7", "cp 555"), "off": ("b2b7", "cp 555")}),
    ("a perpetual check on the search path: the losing side seeks the draw",
     ["position fen 6k1/RR3ppp/8/8/4q3/8/6P1/NN4K1 b - - 0 1"], "depth 6",
     {"on": ("e4e1", "cp 0"), "off": ("e4e1", "cp -504")}),
    ("a mate stored by the search before keeps its distance",
     ["position fen 8/8/8/7r/8/5k2/8/6K1 b - - 0 1", "position fen 8/8/8/4r3/8/5k2/7K/8 b - - 0 1"], "depth 10",
     {"on": ("e5e1", "mate 2"), "off": {"oxel": ("e5e1", "mate 2"), "oxel_tt": ("e5h5", "mate 2")}}),
]

# Games against stockfish: the positions searched first, the position the game starts from (the engine
# to move), and the depth of the hashing build's searches; the plain build, without a table, searches
# PLAIN_DEPTH plies. The first is the issue's: the first position is the one the second leads to after
# a check.
GAMES = [
    (["8/8/8/7r/8/5k2/8/6K1 b - - 0 1"], "8/8/8/4r3/8/5k2/7K/8 b - - 0 1", 10),
    ([], "8/8/8/4k3/8/8/8/KR6 w - - 0 1", 8),
    (["8/8/8/8/8/8/8/KQ5k w - - 0 1"], "8/8/8/4k3/8/8/8/KQ6 w - - 0 1", 8),
]
PLAIN_DEPTH = 6
STOCKFISH_DEPTH = 12
MAX_PLIES = 120


def search(engine, position, limit):
    """The move and the score ("cp N" or "mate N") of the last thinking line."""
    engine.send(f"{position}\ngo {limit}\n")
    seen = engine.expect("bestmove ", 120)
    move = engine.expect("\n").split()[0]  # stockfish adds "ponder MOVE"
    scores = re.findall(r"^info depth \d+ score (\S+ -?\d+)", seen, re.M)
    return move, scores[-1] if scores else None


def set_option(engine, value):
    engine.send(f"setoption name Search value specified\nsetoption name {OPTION} value {value}\nucinewgame\nisready\n")
    seen = engine.expect("readyok\n")
    assert "info string" not in seen, f"setoption refused: {seen!r}"


def build_of(engine):
    engine.send("uci\n")
    return re.search(r"id name (\S+)", engine.expect("uciok\n")).group(1)


def check_cases(program, build):
    engine = start(program)
    faults = []
    for name, positions, limit, expected in CASES:
        for setting in ("on", "off"):
            set_option(engine, "true" if setting == "on" else "false")
            want = expected[setting]
            want = want[build] if isinstance(want, dict) else want
            for position in positions:
                got = search(engine, position, limit)
            print(f"{name}, {setting}: {got[0]} {got[1]}")
            if got != want:
                faults.append(f"{name}, option {setting}: played {got[0]} with {got[1]}, expected {want[0]} {want[1]}")
    quit_engine(engine)
    return faults


def mate_claims(program, stockfish, setting, searched_first, fen, depth):
    """Plays the game from `fen` against stockfish, after the engine has searched `searched_first`, and
    returns the announced mates that did not come true."""
    engine = start(program)
    set_option(engine, setting)
    defender = start(stockfish)
    for first in searched_first:
        search(engine, f"position fen {first}", f"depth {depth}")
    moves, claims, faults = [], [], []  # claims: (ply, the ply by which the engine must have mated)
    mated_at = None
    for ply in range(MAX_PLIES):
        position = f"position fen {fen}" + (" moves " + " ".join(moves) if moves else "")
        player = engine if ply % 2 == 0 else defender
        move, score = search(player, position, f"depth {depth if ply % 2 == 0 else STOCKFISH_DEPTH}")
        if move in ("0000", "(none)"):
            if ply % 2 == 1 and score == "mate 0":
                mated_at = ply - 1  # the engine's last move mated
            break
        if ply % 2 == 0 and score and score.startswith("mate ") and int(score.split()[1]) > 0:
            claims.append((ply, int(score.split()[1]), ply + 2 * (int(score.split()[1]) - 1)))
        moves.append(move)
    quit_engine(engine)
    quit_engine(defender)
    game = f"from {fen}: {' '.join(moves[:40])}{' ...' if len(moves) > 40 else ''}"
    print(f"option {setting}, {game}: {len(claims)} mates announced, "
          + ("no mate" if mated_at is None else f"mated at ply {mated_at}"))
    if not claims:
        faults.append(f"no mate announced in the game {game}")
    for ply, mate, by in claims:
        if mated_at is None or mated_at > by:
            end = "never mated" if mated_at is None else f"mated at ply {mated_at}"
            faults.append(f"mate in {mate} announced at ply {ply}, {end}: {game}")
    return faults


def main():
    program = sys.argv[1]
    found, missing = needs.find("stockfish")
    if missing:
        return needs.missing_status("the games against stockfish", missing)
    engine = start(program)
    build = build_of(engine)
    quit_engine(engine)

    faults = check_cases(program, build)
    for searched_first, fen, depth in GAMES:
        depth = depth if build == "oxel_tt" else PLAIN_DEPTH
        faults += mate_claims(program, found["stockfish"], "true", searched_first, fen, depth)
    # The checker itself: the console's search in the hashing build announces a mate it does not play.
    if build == "oxel_tt":
        searched_first, fen, depth = GAMES[0]
        false_mates = mate_claims(program, found["stockfish"], "false", searched_first, fen, depth)
        print("\n".join(false_mates))
        if not false_mates:
            faults.append("with the option off, the first game shows no false mate: the check sees nothing")
    assert not faults, "\n".join(faults)
    print(f"{len(CASES)} cases, {len(GAMES)} games against stockfish: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
