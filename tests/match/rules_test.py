#!/usr/bin/env python3
"""Each rule ends a game, as the runner judges it: two fake engines play a fixed line from a set-up
position, and the game must end with that rule's result, at the move that brings it about (the fake
engines play a move that is not legal if asked for one more). The PGN must replay.

  rules_test.py OUT_DIR"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import match_env  # noqa: E402

STALEMATE = "e2e3 a7a5 d1h5 a8a6 h5a5 h7h5 h2h4 a6h6 a5c7 f7f6 c7d7 e8f7 d7b7 d8d3 b7b8 d3h7 b8c8 f7g6 c8e6"
# name, start position, line, result, ending, plies
CASES = [
    ("checkmate", match_env.START, "f2f3 e7e5 g2g4 d8h4", "0-1", "checkmate", 4),
    ("stalemate", match_env.START, STALEMATE, "1/2-1/2", "stalemate", 19),
    ("threefold", match_env.START, "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8", "1/2-1/2", "repetition", 8),
    # The hundredth half-move without a capture or a pawn move.
    ("fifty moves", "8/8/3k4/8/8/3K4/8/R7 w - - 98 80", "a1a2 d6e6", "1/2-1/2", "fifty", 2),
    # The fifty-move rule gives way to a mate made on the hundredth half-move.
    ("mate on the hundredth", "7k/8/6K1/8/8/8/8/R7 w - - 99 80", "a1a8", "1-0", "checkmate", 1),
    ("insufficient material", "8/8/3k4/8/4p3/3K4/8/n7 w - - 0 1", "d3e4", "1/2-1/2", "material", 1),
    ("king and bishops of one colour", "8/8/3k4/2b5/3n4/4B3/8/4K3 w - - 0 1", "e3d4", "1/2-1/2", "material", 1),
]


def main():
    out = sys.argv[1]
    found = match_env.prepare("the match runner's rules test")
    failures = []
    for name, fen, line, result, ending, plies in CASES:
        folder = os.path.join(out, name.replace(" ", "_"))
        openings = match_env.openings_file(folder, [fen])
        engine = match_env.fake("fake", "--line", line)
        _, data = match_env.run_match(found["node"], [
            "-engine", *engine, "-engine", *engine, "-openings", openings, "-games", "1", "-tc", "5+0",
            "-pgn", os.path.join(folder, "games.pgn")], folder)
        game = data["games"][0]
        got = (game["result"], game["reason"], game["plies"])
        if got != (result, ending, plies):
            failures.append(f"{name}: {got}, expected {(result, ending, plies)} ({game['text']})")
        replay = subprocess.run([found["node"], os.path.join(match_env.ROOT, "match", "replay.mjs"),
                                 os.path.join(folder, "games.pgn")], stdout=subprocess.PIPE, text=True)
        if replay.returncode != 0:
            failures.append(f"{name}: the PGN does not replay:\n{replay.stdout}")
        print(f"{name}: {game['result']} {game['text']}")

    # A flag that falls against a bare king is a draw; against a king with mating material, a loss.
    for name, fen, result in [("time, bare king", "4k3/8/8/8/8/8/3Q4/4K3 w - - 0 1", "1/2-1/2"),
                              ("time", "4k3/4p3/8/8/8/8/3Q4/4K3 w - - 0 1", "0-1")]:
        folder = os.path.join(out, name.replace(" ", "_").replace(",", ""))
        openings = match_env.openings_file(folder, [fen])
        _, data = match_env.run_match(found["node"], [
            "-engine", *match_env.fake("slow", "--line", "d2d3", "--fault", "slow"),
            "-engine", *match_env.fake("quick"), "-openings", openings, "-games", "1", "-tc", "1+0"], folder)
        game = data["games"][0]
        if (game["result"], game["reason"]) != (result, "time") or "late" not in game["text"]:
            failures.append(f"{name}: {game['result']} {game['text']}, expected {result} on time")
        print(f"{name}: {game['result']} {game['text']}")

    # An optional limit on the moves; none by default (the threefold line above ran past it).
    folder = os.path.join(out, "maxmoves")
    openings = match_env.openings_file(folder, [match_env.START])
    engine = match_env.fake("fake", "--line", "g1f3 g8f6 f3g1 f6g8 b1c3 b8c6 c3b1 c6b8")
    _, data = match_env.run_match(found["node"], ["-engine", *engine, "-engine", *engine, "-openings", openings,
                                                  "-games", "1", "-tc", "5+0", "-maxmoves", "3"], folder)
    game = data["games"][0]
    if (game["result"], game["reason"], game["plies"]) != ("1/2-1/2", "maxmoves", 6):
        failures.append(f"maxmoves: {game}")

    return match_env.report(failures)


if __name__ == "__main__":
    sys.exit(main())
