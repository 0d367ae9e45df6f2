#!/usr/bin/env python3
"""Over UCI with "Search specified" the search is the console's, node for node: on the hundred positions
of the trace's tests, searched to depth 5 by the real program at the prompt ("setboard", "sd 5", "on")
and over UCI ("Search specified", with "Repetitions And Mate Distance" off, as the console has no such
rule), every iteration's nodes, score and line are the same. And with the lab (UCI's default) the same
positions give other trees: the option does choose the search."""
import os
import re
import subprocess
import sys

TESTS_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
DEPTH = 5


def positions():
    text = open(os.path.join(TESTS_DIR, "trace_test.cpp")).read()
    block = text[text.index("trace_positions[100] = {"):]
    block = block[:block.index("};")]
    found = re.findall(r'"([^"]+)"', block)
    assert len(found) == 100, len(found)
    return found


def run(program, text):
    out = subprocess.run([program], input=text.encode(), stdout=subprocess.PIPE, timeout=60)
    assert out.returncode == 0, f"{program} exited with {out.returncode}"
    return out.stdout.decode()


def console_iterations(program, fen, hashing):
    """(depth, nodes, score, line) of each iteration at the prompt."""
    out = run(program, f"setboard {fen}\nsd {DEPTH}\non\nbye\n").replace("oxel> ", "\n")
    found = []
    for line in out.split("\n"):
        fields = line.split()
        if len(fields) < 3 or not all(re.fullmatch(r"-?\d+", f) for f in fields[:3]):
            continue
        if hashing:  # depth, score, time, nodes, line
            depth, score, nodes, moves = int(fields[0]), int(fields[1]), int(fields[3]), fields[4:]
        else:  # depth, nodes, score, line
            depth, nodes, score, moves = int(fields[0]), int(fields[1]), int(fields[2]), fields[3:]
        found.append((depth, nodes, score, moves))
    return found


def uci_iterations(program, fen, search):
    options = [f"setoption name Search value {search}"]
    if search == "specified":
        options.append("setoption name Repetitions And Mate Distance value false")
    engine = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    engine.stdin.write("\n".join(["uci", *options, f"position fen {fen}", f"go depth {DEPTH}", ""]))
    engine.stdin.flush()
    lines = []
    while not lines or not lines[-1].startswith("bestmove"):  # then "quit": sent earlier, it would stop the search
        line = engine.stdout.readline()
        assert line, "the program ended before bestmove"
        lines.append(line.rstrip("\n"))
    engine.communicate("quit\n", timeout=10)
    out = "\n".join(lines)
    found = []
    for m in re.finditer(r"^info depth (\d+) score (cp|mate) (-?\d+) time \d+ nodes (\d+) nps \d+(?: pv (.*))?$",
                         out, re.M):
        score = int(m.group(3)) if m.group(2) == "cp" else ("mate", int(m.group(3)))
        found.append((int(m.group(1)), int(m.group(4)), score, (m.group(5) or "").split()))
    return found


def mate_in_moves(score):
    """The console's score of a mate as UCI counts it, in moves; other scores as they are."""
    if score > 10000 - 32:
        return ("mate", (10000 - score + 1) // 2)
    if score < 32 - 10000:
        return ("mate", -((10000 + score) // 2))
    return score


def main():
    program = sys.argv[1]
    hashing = os.path.basename(program).startswith("oxel_tt")
    differ = 0
    for fen in positions():
        console = [(d, n, mate_in_moves(s), line) for d, n, s, line in console_iterations(program, fen, hashing)]
        specified = uci_iterations(program, fen, "specified")
        assert console, f"no thinking lines at the prompt for {fen}"
        if not specified and len(console) == 1 and not console[0][3]:
            continue  # no move: UCI gives the score without a search
        assert specified == console, f"{fen}:\nconsole {console}\nUCI     {specified}"
        differ += uci_iterations(program, fen, "lab") != console
    assert differ > 50, f"the lab searched as the specified search on all but {differ} of 100 positions"
    print("ok")


if __name__ == "__main__":
    main()
