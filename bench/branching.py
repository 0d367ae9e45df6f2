#!/usr/bin/env python3
"""The search lab's effective branching factor: for each step of docs/search-lab.md (the first K
techniques on, the rest off; step 0 is the specified search; "default" is UCI's defaults), every position is searched over UCI to
depth 9 from a fresh program, and the nodes to finish each iteration are read from its info lines. The
branching factor of a position is (nodes to depth 9 / nodes to depth 5) ** (1/4), the geometric mean of
the ratios of depth d to depth d - 1 for d = 6..9; the table gives its geometric mean over the ten
positions, and the nodes to depth 8 of the bench's position.

    bench/branching.py PROGRAM [--steps 0,1,...,8] [--depth 9]
"""
import argparse
import math
import re
import subprocess

TECHNIQUES = ["PVS", "Aspiration", "Killers", "SEE", "Null Move", "LMR", "Futility", "LMP"]
BENCH = "1rb2rk1/p4ppp/1p1qp1n1/3n2N1/2pP4/2P3P1/PPQ2PBP/R1B1R1K1 w - - 0 1"
# The bench's position, the perft positions of the middle game and two openings from the start.
POSITIONS = [
    f"fen {BENCH}",
    "startpos",
    "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "fen r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "fen rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "fen r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 5 4",
    "startpos moves d2d4 g8f6 c2c4 e7e6 g1f3 d7d5 b1c3 f8e7",
    "startpos moves e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6",
    "fen 2r3k1/pp3ppp/2n1p3/3pP3/3P4/P4N2/1P3PPP/2R3K1 w - - 0 1",
]


def options_for(step):
    if step == "default":  # UCI's own defaults
        return []
    if step == 0:
        return ["setoption name Search value specified"]
    return [f"setoption name {t} value {'true' if i < step else 'false'}" for i, t in enumerate(TECHNIQUES)]


def nodes_by_depth(program, position, step, depth):
    engine = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    engine.stdin.write("\n".join(["uci", *options_for(step), f"position {position}", f"go depth {depth}", ""]))
    engine.stdin.flush()
    nodes = {}
    for line in engine.stdout:
        m = re.match(r"info depth (\d+) .* nodes (\d+) ", line)
        if m:
            nodes[int(m.group(1))] = int(m.group(2))
        if line.startswith("bestmove"):
            break
    engine.communicate("quit\n", timeout=10)
    return nodes


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--steps", default="0,1,2,3,4,5,6,7,8")
    parser.add_argument("--depth", type=int, default=9)
    args = parser.parse_args()
    print("step  technique added  EBF(5-%d)  nodes to depth 8, bench" % args.depth)
    for step in (s if s == "default" else int(s) for s in args.steps.split(",")):
        logs = []
        bench8 = None
        for position in POSITIONS:
            nodes = nodes_by_depth(args.program, position, step, args.depth)
            logs.append(math.log(nodes[args.depth] / nodes[5]) / (args.depth - 5))
            if position == POSITIONS[0]:
                bench8 = nodes.get(8)
        name = "specified" if step == 0 else "UCI's defaults" if step == "default" else TECHNIQUES[step - 1]
        print(f"{step!s:>4}  {name:15s}  {math.exp(sum(logs) / len(logs)):8.2f}  {bench8:>12}", flush=True)


if __name__ == "__main__":
    main()
