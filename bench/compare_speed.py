#!/usr/bin/env python3
"""Builds an older commit and the current tree side by side and times them against each other.

For each program (oxel, oxel_tt) it runs "bench" and a console "perft" on the old and the new build
in turn, several times, and prints the median ratio new/old of the nodes per second. It also checks
that both builds print the same thing apart from times and rates: the same node counts, scores and
lines, and the same perft counts.

    bench/compare_speed.py OLD_COMMIT [--runs 7] [--perft-depth 5] [--pin CPU]

On a shared machine, --pin runs both builds on the one processor given, so that neither is moved
from processor to processor in the middle of a run.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAMS = ["oxel", "oxel_tt"]


def build(source, build_dir):
    subprocess.run(["cmake", "-S", source, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release", "-DOXEL_TESTS=OFF"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j4", "--target"] + PROGRAMS, check=True,
                   stdout=subprocess.DEVNULL)


def run(program, commands, cpu=None):
    pin = (lambda: os.sched_setaffinity(0, {cpu})) if cpu is not None else None
    return subprocess.run([program], input=commands.encode(), stdout=subprocess.PIPE, check=True,
                          timeout=600, preexec_fn=pin).stdout.decode()


def rate(output):
    """The "Nodes per second" that bench and perft report (0 when the time was too short to tell)."""
    match = re.search(r"^Nodes per second: (\d+)", output, re.M)
    return int(match.group(1)) if match else 0


def untimed(output):
    """The output without the lines and columns that hold times and rates."""
    lines = []
    for line in output.splitlines():
        if re.match(r"^(Time: |Best time: |Nodes per second: |\(invalid\))", line):
            continue
        line = re.sub(r"^((?:oxel> )*\s*\d+  \s*-?\d+  )\d+(  )", r"\1T\2", line)  # hashing thinking line
        lines.append(line)
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("old", help="the commit to compare against")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--perft-depth", type=int, default=5)
    parser.add_argument("--pin", type=int, metavar="CPU", help="run both builds on this processor")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="oxel-compare-") as tmp:
        old_tree = os.path.join(tmp, "old")
        subprocess.run(["git", "-C", ROOT, "worktree", "add", "--detach", old_tree, args.old], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            build(old_tree, os.path.join(tmp, "old-build"))
            build(ROOT, os.path.join(tmp, "new-build"))
            failed = False
            for name in PROGRAMS:
                old = os.path.join(tmp, "old-build", name)
                new = os.path.join(tmp, "new-build", name)
                for task, commands in [("bench", "bench\nbye\n"),
                                       (f"perft {args.perft_depth}", f"perft {args.perft_depth}\nbye\n")]:
                    ratios, old_rates, new_rates = [], [], []
                    for _ in range(args.runs):
                        old_out, new_out = run(old, commands, args.pin), run(new, commands, args.pin)
                        if untimed(old_out) != untimed(new_out):
                            print(f"{name} {task}: the output differs apart from times")
                            failed = True
                        old_rates.append(rate(old_out))
                        new_rates.append(rate(new_out))
                        ratios.append(new_rates[-1] / max(old_rates[-1], 1))
                    print(f"{name:8} {task:8}  old {statistics.median(old_rates):>10.0f}/s  "
                          f"new {statistics.median(new_rates):>10.0f}/s  median ratio {statistics.median(ratios):.2f}"
                          f"  (min {min(ratios):.2f}, max {max(ratios):.2f})")
            return 1 if failed else 0
        finally:
            subprocess.run(["git", "-C", ROOT, "worktree", "remove", "--force", old_tree],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


if __name__ == "__main__":
    sys.exit(main())
