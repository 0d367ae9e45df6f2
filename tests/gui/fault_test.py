#!/usr/bin/env python3
"""Shows that the GUI match catches each kind of fault: a match against an engine with a fault
planted (faulty_engine.py around the real program) must fail and name the fault, and a match in
which the opponent crashes once must pass, having reported the crash and replayed the game.

usage: fault_test.py PROGRAM OUT_DIR"""
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

import xboard_match
from xboard_match import needs

HERE = os.path.dirname(os.path.abspath(__file__))
FAULTY = os.path.join(HERE, "faulty_engine.py")

# fault planted in oxel, expected exit status of the match, text its report must hold
CASES = [
    ("crash", 1, "FAULT: {name} died of SIGSEGV"),
    ("sigint", 1, "FAULT: {name} died of SIGINT"),
    ("illegal", 1, "{name} lost by illegal move"),
    ("claim", 1, "{name} lost by false illegal-move claim"),
    ("refuse", 1, "FAULT: {name} refused a move: 'Error (unknown command): "),
    ("silent", 1, "{name} lost by loss on time"),
    ("opponent-crash", 0, "replayed: fairymax died of SIGSEGV"),
]


def run_case(program, out, case):
    fault, expected_status, expected_text = case
    name = os.path.basename(program)
    directory = os.path.join(out, fault)
    engine = [program]
    opponent = None
    if fault == "opponent-crash":
        tools, _ = needs.find("fairymax")
        marker = os.path.join(out, "opponent-crashed-once")
        if os.path.exists(marker):
            os.remove(marker)
        opponent = [sys.executable, FAULTY, f"crash-once={marker}", tools["fairymax"]]
    else:
        engine = [sys.executable, FAULTY, fault, program]
    command = [sys.executable, os.path.join(HERE, "xboard_match.py"), "--name", name, "--out", directory,
               "--games", "1", "--clock", "0:05", "--engine"] + engine
    if opponent:
        command += ["--opponent"] + opponent
    run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                         timeout=600)
    text = expected_text.format(name=name)
    ok = run.returncode == expected_status and text in run.stdout
    verdict = "ok" if ok else "WRONG"
    heading = f"{fault}: {verdict} (exit {run.returncode}, expected {expected_status} and {text!r})\n"
    return ok, heading + "".join("    " + line + "\n" for line in run.stdout.splitlines())


def main():
    program, out = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    _, missing = needs.find(*xboard_match.TOOLS)
    if missing:
        return needs.missing_status("the GUI fault test", missing)
    os.makedirs(out, exist_ok=True)
    with ThreadPoolExecutor(max_workers=len(CASES)) as pool:
        results = list(pool.map(lambda case: run_case(program, out, case), CASES))
    for _, text in results:
        print(text, end="")
    return 0 if all(ok for ok, _ in results) else 1


if __name__ == "__main__":
    sys.exit(main())
