#!/usr/bin/env python3
"""Fills the game record with knight moves back and forth, then tries one move more: it is refused
with a message and nothing changes; after an undo the move is accepted again. At the console and
under XBoard."""
import os
import re
import subprocess
import sys

# The record's size, where the engine defines it.
TYPES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "position", "types.h")
CAPACITY = int(re.search(r"GAME_RECORD_CAPACITY = (\d+);", open(TYPES).read()).group(1))
SHUFFLE = ["g1f3", "g8f6", "f3g1", "f6g8"]


def run(program, lines):
    out = subprocess.run([program], input="\n".join(lines + [""]).encode(), stdout=subprocess.PIPE,
                         timeout=120)
    assert out.returncode == 0, f"exit status {out.returncode}"
    return out.stdout.decode()


def main():
    program = sys.argv[1]
    moves = SHUFFLE * (CAPACITY // 4)

    text = run(program, moves + ["g1f3", "undo", "f6g8", "d", "on", "bye"])
    assert text.count("Game record full: no more moves can be played.") == 2, text[-2000:]
    assert "Illegal move." not in text and "Computer's move" not in text
    assert "8  r n b q k b n r" in text, "the move after the undo was not made"

    text = run(program, ["xboard", "new", "force"] + moves + ["g1f3", "undo", "f6g8", "go", "quit"])
    assert text.count("Error (game record full): g1f3") == 1, text[-2000:]
    assert "telluser game record full" in text, text[-2000:]
    assert "move " not in text
    print("ok")


if __name__ == "__main__":
    main()
