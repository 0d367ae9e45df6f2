#!/usr/bin/env python3
"""Counts the instructions that a bench executes in both programs, at a stated commit and in the work
tree, and prints them side by side.

It builds the commit (in a git worktree in a temporary directory) and the work tree as it stands, runs
"bench" once in each of oxel and oxel_tt under valgrind's cachegrind, and prints each build's
instruction count, the ratio new/old and which executes fewer. A count is exact and blind to the
machine's load, so it is the figure to quote beside whole-process timings (which say how long those
instructions took). It also checks that both builds print the same node counts, scores and lines.

    bench/count_instructions.py OLD_COMMIT [--new-build DIR] [--old-build DIR]

--new-build (or --old-build) names a build directory that holds oxel and oxel_tt already, in place of
building the work tree (or the commit).
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests"))
import needs  # noqa: E402
from compare_speed import PROGRAMS, build, untimed  # noqa: E402

BENCH = "bench\nbye\n"


def instructions(valgrind_report):
    """The instruction count in the summary that cachegrind writes on its error stream
    ("==PID== I   refs:      539,870,906"), or None when the report has none."""
    match = re.search(r"^==\d+== I\s+refs:\s+([\d,]+)\s*$", valgrind_report, re.M)
    return int(match.group(1).replace(",", "")) if match else None


def ratio_in_words(old, new):
    """The ratio new/old and, in words, which executes fewer instructions."""
    ratio = new / old
    if abs(new - old) < old * 0.0005:
        return f"{ratio:.4f}: the same instructions, to within 0.05%"
    words = "fewer" if new < old else "more"
    return f"{ratio:.4f}: the work tree executes {abs(new - old) / old:.1%} {words} instructions"


def count(valgrind, program):
    """Runs bench once in `program` under cachegrind; returns its instruction count and its output."""
    run = subprocess.run([valgrind, "--tool=cachegrind", "--cache-sim=no", "--cachegrind-out-file=/dev/null",
                          program], input=BENCH.encode(), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         timeout=1200, check=True)
    refs = instructions(run.stderr.decode())
    if refs is None:
        sys.exit(f"cachegrind printed no instruction count for {program}:\n{run.stderr.decode()}")
    return refs, run.stdout.decode()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("old", help="the commit to compare against")
    parser.add_argument("--old-build", help="a build directory of the commit, used instead of building it")
    parser.add_argument("--new-build", help="a build directory of the work tree, used instead of building it")
    args = parser.parse_args()
    found, missing = needs.find("valgrind")
    if missing:
        return needs.missing_status("bench/count_instructions.py", missing)

    with tempfile.TemporaryDirectory(prefix="oxel-count-") as tmp:
        old_tree = os.path.join(tmp, "old")
        old_build, new_build = args.old_build, args.new_build
        if not old_build:
            subprocess.run(["git", "-C", ROOT, "worktree", "add", "--detach", old_tree, args.old], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            if not old_build:
                old_build = os.path.join(tmp, "old-build")
                build(old_tree, old_build)
            if not new_build:
                new_build = os.path.join(tmp, "new-build")
                build(ROOT, new_build)
            failed = False
            print(f"instructions per bench (cachegrind)   {args.old[:12]:>14}  {'work tree':>14}  new/old")
            for name in PROGRAMS:
                old, old_out = count(found["valgrind"], os.path.join(old_build, name))
                new, new_out = count(found["valgrind"], os.path.join(new_build, name))
                print(f"{name:37} {old:>14,}  {new:>14,}  {ratio_in_words(old, new)}")
                if untimed(old_out) != untimed(new_out):
                    print(f"{name}: bench prints something different apart from times")
                    failed = True
            return 1 if failed else 0
        finally:
            if not args.old_build:
                subprocess.run(["git", "-C", ROOT, "worktree", "remove", "--force", old_tree],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


if __name__ == "__main__":
    sys.exit(main())
