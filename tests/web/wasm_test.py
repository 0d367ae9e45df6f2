#!/usr/bin/env python3
"""The engine built to WebAssembly, run under Node.js as the page's worker runs it: "bench" must give
the native program's node count (its signature), and every stored session must give the native
program's transcript (times masked), the UCI searches' thinking lines among them."""
import argparse
import difflib
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.dirname(HERE))
import needs  # noqa: E402
import run_session  # noqa: E402
import page_site  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True, help="the folder that make web builds")
    parser.add_argument("--build", required=True, choices=["oxel", "oxel_tt"])
    parser.add_argument("--bench-nodes", required=True, type=int)
    parser.add_argument("--sessions", required=True)
    args = parser.parse_args()
    module = os.path.join(args.site, args.build + ".js")
    test = f"the test of {args.build} in WebAssembly"
    found, missing = needs.find("node")
    if missing:
        return needs.missing_status(test, missing)
    status = page_site.missing_status(test, [module, module[:-3] + ".wasm"])
    if status:
        return status
    command = [found["node"], os.path.join(ROOT, "web/node/run-oxel.cjs"), module]

    faults = []
    bench = subprocess.run(command, input=b"bench\nbye\n", stdout=subprocess.PIPE, timeout=300)
    nodes = re.search(rb"^Nodes: (\d+)$", bench.stdout, re.M)
    if bench.returncode != 0 or not nodes or int(nodes.group(1)) != args.bench_nodes:
        faults.append(f"bench: expected Nodes: {args.bench_nodes}, got:\n{bench.stdout.decode('latin-1')}")

    sessions = sorted(f for f in os.listdir(args.sessions) if f.endswith(".in"))
    for name in sessions:
        with open(os.path.join(args.sessions, name), "rb") as f:
            session = f.read()
        expected_path = os.path.join(args.sessions, name[:-3] + f".{args.build}.out")
        with open(expected_path, encoding="latin-1", newline="") as f:
            expected = f.read()
        run = subprocess.run(command, input=session, stdout=subprocess.PIPE, timeout=300)
        output = run_session.mask(run.stdout.decode("latin-1"), args.build == "oxel_tt")
        if run.returncode != 0 or output != expected:
            diff = "".join(difflib.unified_diff(expected.splitlines(True), output.splitlines(True),
                                                expected_path, "wasm output"))
            faults.append(f"session {name} (status {run.returncode}):\n{diff}")
    for fault in faults:
        print(fault)
    print(f"{args.build} in WebAssembly: bench and {len(sessions)} sessions, {len(faults)} differ")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
