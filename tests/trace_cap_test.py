#!/usr/bin/env python3
"""A trace that reaches its cap, through the real program at the prompt and in UCI: the search stops
there and says so, the nodes it holds are whole (only those on the path to the last one are
unfinished, and they form a path from the root), the last line counts them, and the program goes on
as before: a trace after it runs in full. The record is reserved by the first trace, so the program's
static memory (its data and bss, as binutils' size reads them) stays below the record's size."""
import os
import re
import shutil
import subprocess
import sys

TRACE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "search", "trace.h")
CAP = int(re.search(r"TRACE_CAPACITY = (\d+);", open(TRACE).read()).group(1))
BENCH = "1rb2rk1/p4ppp/1p1qp1n1/3n2N1/2pP4/2P3P1/PPQ2PBP/R1B1R1K1 w - - 0 1"
# Depth 8 of the bench position needs more nodes than the cap in either build.
DEPTH = 8


def run(program, lines):
    out = subprocess.run([program], input="\n".join(lines + [""]).encode(), stdout=subprocess.PIPE, timeout=300)
    assert out.returncode == 0, f"exit status {out.returncode}"
    return out.stdout.decode().replace("oxel> ", "\n").split("\n")


def check_tree(lines):
    first = next(i for i, line in enumerate(lines) if line.startswith(f"trace {DEPTH}:"))
    stop = next(i for i in range(first, len(lines)) if lines[i].startswith("trace stopped"))
    nodes = lines[first + 1:stop]
    assert len(nodes) == CAP, f"{len(nodes)} node lines, not {CAP}"
    assert lines[stop] == (f"trace stopped: the search needs more than {CAP} nodes, the most a trace holds; "
                           "those above are the first it searched"), lines[stop]
    assert lines[stop + 1] == f"nodes {CAP}", lines[stop + 1]
    # Unfinished: the nodes on the path to the last one, a ply apart, from the root down.
    unfinished = [len(line) - len(line.lstrip(" ")) for line in nodes if "unfinished: the search stopped here" in line]
    assert unfinished and unfinished == list(range(0, 2 * len(unfinished), 2)), unfinished[:40]
    assert all(re.match(r" *[*-] \S+ (d\d+(\+1)?|qs) \[-?\d+ -?\d+\] ", line) for line in nodes[:1000] + nodes[-1000:])
    return stop + 2


def static_memory(program):
    assert shutil.which("size"), "the static memory is read by size, from Debian's package binutils"
    text, data, bss = subprocess.run(["size", program], capture_output=True, text=True,
                                     check=True).stdout.splitlines()[1].split()[:3]
    return int(data) + int(bss)


def main():
    program = sys.argv[1]
    record = CAP * 24  # bytes, twenty-four a node
    assert static_memory(program) < record, f"{static_memory(program)} bytes of static memory: the record is static"
    lines = run(program, [f"setboard {BENCH}", f"trace {DEPTH}", "trace 2", "bye"])
    after = check_tree(lines)
    # The next trace runs in full, from the same position.
    nodes = [line for line in lines[after:] if line.startswith("nodes ")]
    assert nodes and int(nodes[0].split()[1]) < CAP, lines[after:after + 5]
    assert "trace stopped" not in "\n".join(lines[after:])

    # In UCI, "isready" is answered during the trace, which then runs on to its cap (the specified
    # search's, as without the word).
    lines = run(program, ["uci", f"position fen {BENCH}", f"trace {DEPTH} compact specified", "isready"])
    stop = lines.index(f"stopped cap {CAP}")
    assert lines[stop + 1] == f"nodes {CAP}", lines[stop - 2:stop + 3]
    header = lines.index(next(line for line in lines if line.startswith(f"trace {DEPTH} compact 1 ")))
    assert "readyok" in lines[:header], "isready was not answered during the trace"
    body = lines[header + 1:stop]
    nodes = [line.split(" ") for line in body if line[:1].isdigit()]
    assert len(nodes) == CAP, f"{len(nodes)} node lines, not {CAP}"
    # The unfinished nodes ("o") are the path to the last one: plies 0, 1, 2, ... in order.
    unfinished = [int(fields[0]) for fields in nodes if fields[7] == "o"]
    assert unfinished and unfinished == list(range(len(unfinished))), unfinished[:40]
    # Every finished iteration has its line; the one cut short has none.
    iterations = sum(1 for fields in nodes if fields[0] == "0")
    assert sum(1 for line in body if line.startswith("pv ")) == iterations - 1

    # "stop" ends a trace as it ends a search: at the next clock check, with the nodes searched so far.
    lines = run(program, ["uci", f"position fen {BENCH}", f"trace {DEPTH} compact specified", "stop", "isready"])
    stop = lines.index("stopped stop")
    assert lines[stop + 1] == "nodes 1023" and lines[stop + 2] == "readyok", lines[stop - 2:stop + 3]
    print("ok")


if __name__ == "__main__":
    main()
