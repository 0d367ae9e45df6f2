#!/usr/bin/env python3
"""OpenBench's contract, tested as its client meets it: a fresh clone of the repository's current
commit, "make EXE=NAME -jN" in its top folder, then "./NAME bench", whose last line must give the nodes
and the speed, read the way the client reads them; the nodes are the hashing build's bench signature.
The program started without arguments is the engine that OpenBench then plays over UCI. And oxel and
oxel_tt themselves still ignore their arguments.

usage: openbench_test.py SOURCE_DIR BENCH_NODES OXEL OXEL_TT"""
import os
import re
import subprocess
import sys
import tempfile

NAME = "oxel-openbench"


def bench_of(output):
    """The nodes and nodes per second as OpenBench's client finds them: from the last line up, the first
    "N nodes" and "N nps" (letter case and punctuation aside)."""
    nodes = nps = None
    for line in reversed(output.strip().split("\n")):
        line = re.sub(r"[^a-zA-Z0-9 ]+", " ", line).upper()
        found_nps = re.search(r"([0-9]+ NPS)|(NPS[ ]+[0-9]+)", line)
        found_nodes = re.search(r"([0-9]+ NODES)|(NODES[ ]+[0-9]+)", line)
        nps = nps or (found_nps and int(re.sub(r"[^0-9]", "", found_nps.group())))
        nodes = nodes or (found_nodes and int(re.sub(r"[^0-9]", "", found_nodes.group())))
    return nodes, nps


def main():
    source, signature, programs = sys.argv[1], int(sys.argv[2]), sys.argv[3:5]
    head = subprocess.run(["git", "-C", source, "rev-parse", "--short", "HEAD"], capture_output=True, text=True)
    assert head.returncode == 0, f"{source} is no git repository: {head.stderr}"
    dirty = subprocess.run(["git", "-C", source, "status", "--porcelain", "--untracked-files=no"],
                           capture_output=True, text=True).stdout.strip()
    print(f"cloning commit {head.stdout.strip()}" + (" (changes not committed are not in the clone)" if dirty else ""))
    with tempfile.TemporaryDirectory() as work:
        clone = os.path.join(work, "oxel")
        subprocess.run(["git", "clone", "--quiet", source, clone], check=True)
        build = subprocess.run(["make", f"EXE={NAME}", "-j4"], cwd=clone, capture_output=True, text=True)
        assert build.returncode == 0, f"make EXE={NAME} failed:\n{build.stdout[-3000:]}\n{build.stderr[-3000:]}"
        program = os.path.join(clone, NAME)
        assert os.access(program, os.X_OK), f"make EXE={NAME} made no program {NAME} in the top folder"

        run = subprocess.run([program, "bench"], capture_output=True, text=True, timeout=120, stdin=subprocess.DEVNULL)
        assert run.returncode == 0, f"{NAME} bench: exit status {run.returncode}"
        last = run.stdout.strip().split("\n")[-1]
        assert re.fullmatch(r"\d+ nodes \d+ nps", last), f"{NAME} bench: last line {last!r}"
        nodes, nps = bench_of(run.stdout)
        assert nodes == signature and nps and nps > 0, f"{NAME} bench: {nodes} nodes {nps} nps, signature {signature}"
        print(f"{NAME} bench: {last}")

        play = subprocess.run([program], input="uci\nisready\nquit\n", capture_output=True, text=True, timeout=30)
        assert re.search(r"^id name oxel_tt\b", play.stdout, re.M) and "readyok\n" in play.stdout, \
            f"{NAME} over UCI: {play.stdout!r}"

    for program in programs:
        alone = subprocess.run([program], input="bye\n", capture_output=True, text=True, timeout=30)
        given = subprocess.run([program, "bench"], input="bye\n", capture_output=True, text=True, timeout=30)
        assert given.stdout == alone.stdout and given.returncode == alone.returncode == 0, \
            f"{program} bench answered {given.stdout!r}, without arguments {alone.stdout!r}"
    print("the OpenBench program builds from a fresh clone and benches; oxel and oxel_tt ignore their arguments")
    return 0


if __name__ == "__main__":
    sys.exit(main())
