#!/usr/bin/env python3
"""A level's game is drawn from its seed: the program plays both sides of a short game at a low level
over UCI, each move from a fresh "position startpos moves ..." under a game clock, as a GUI asks. Two
runs with the same Seed, each in a fresh process, must give the same game move for move; another seed
must give another game; and the Variety option at full strength must vary the game by the seed too,
while full strength without it plays the same game whatever the seed.

  seed_test.py PROGRAM"""
import subprocess
import sys

PLIES = 24


CLOCK = "go wtime 60000 btime 60000"


def self_play(program, options, go=CLOCK):
    """The moves of a game of PLIES plies that the program plays against itself with these options,
    each move searched with the command `go`."""
    proc = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

    def send(line):
        proc.stdin.write(line + "\n")
        proc.stdin.flush()

    def wait_for(prefix):
        while True:
            line = proc.stdout.readline()
            if not line:
                raise AssertionError(f"{program} ended while we waited for {prefix!r}")
            if line.startswith(prefix):
                return line.split()

    send("uci")
    while True:
        words = wait_for("")
        if words[:3] == ["option", "name", "UCI_Elo"]:
            self_play.lowest_elo = int(words[words.index("min") + 1])
        if words == ["uciok"]:
            break
    for name, value in options:
        send(f"setoption name {name} value {value}")
    send("ucinewgame")
    send("isready")
    wait_for("readyok")
    moves = []
    for _ in range(PLIES):
        send("position startpos" + (" moves " + " ".join(moves) if moves else ""))
        send(go)
        best = wait_for("bestmove")[1]
        if best == "0000":
            break
        moves.append(best)
    send("quit")
    proc.wait(timeout=10)
    return moves


def main():
    program = sys.argv[1]
    failures = []
    level = [("Skill Level", 2)]
    first = self_play(program, level + [("Seed", 11)])
    again = self_play(program, level + [("Seed", 11)])
    other = self_play(program, level + [("Seed", 12)])
    print("seed 11:", " ".join(first))
    print("seed 12:", " ".join(other))
    if first != again:
        failures.append(f"the same seed gave two games:\n  {' '.join(first)}\n  {' '.join(again)}")
    if first == other:
        failures.append("seeds 11 and 12 gave the same game")
    if len(first) != PLIES:
        failures.append(f"the game ended after {len(first)} plies")
    # By Elo, with UCI_LimitStrength: the lowest Elo is level 1's.
    lowest = [("UCI_LimitStrength", "true"), ("UCI_Elo", self_play.lowest_elo), ("Seed", 11)]
    if self_play(program, lowest) != self_play(program, lowest):
        failures.append("UCI_Elo with a fixed seed gave two games")
    # Full strength: the same game whatever the seed; with Variety the seed decides.
    depth = "go depth 4"
    if self_play(program, [], depth) != self_play(program, [("Seed", 5)], depth):
        failures.append("full strength played two games for two seeds")
    varied = [tuple(self_play(program, [("Variety", "true"), ("Seed", s)], depth)) for s in (1, 2, 3)]
    if len(set(varied)) < 2:
        failures.append("Variety at full strength gave one game for three seeds")
    if varied[0] != tuple(self_play(program, [("Variety", "true"), ("Seed", 1)], depth)):
        failures.append("Variety with a fixed seed gave two games")
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
