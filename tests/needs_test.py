#!/usr/bin/env python3
"""A test whose tool is missing must fail and name the Debian package to install, unless the user
asked for a skip with OXEL_ALLOW_SKIP=1. Each test script that looks for tools is run on a PATH
without them (an empty directory: the tools in /usr/bin are then missing)."""
import os
import subprocess
import sys
import tempfile

TESTS = os.path.dirname(os.path.abspath(__file__))

# script and arguments, packages its message must name
CASES = [
    (["gui/xboard_match.py", "--engine", "oxel", "--out", "{tmp}/match"], ["xvfb"]),
    (["gui/xboard_match.py", "--uci", "--engine", "oxel", "--out", "{tmp}/match"], ["xvfb"]),
    (["gui/fault_test.py", "oxel", "{tmp}/faults"], ["xvfb"]),
    (["uci/xboard_polyglot_test.py", "oxel", "oxel_tt"], ["xvfb", "xauth"]),
    (["wine/under_wine.py", "{tmp}/no-windows-build", "{tmp}/wine", "--", "true"], ["g++-mingw-w64-x86-64-posix"]),
    (["web/wasm_test.py", "--site", "{tmp}/no-site", "--build", "oxel", "--bench-nodes", "1", "--sessions", "{tmp}"],
     ["nodejs"]),
    (["web/run_browser_test.py", "{tmp}/no-site", "plain", "{tmp}/oxel", "{tmp}/shots"], ["nodejs", "chromium"]),
    (["format_test.py", "{tmp}"], ["clang-format-14"]),
    (["package_test.py", "{tmp}", "1.0.0", "{tmp}/package"], ["lintian", "dpkg-dev"]),
    (["match/node_test.py", "{tmp}/none.mjs"], ["nodejs", "npm"]),
    (["match/rules_test.py", "{tmp}/rules"], ["nodejs", "npm"]),
    (["match/smoke_test.py", "oxel", "oxel_tt", "{tmp}/smoke"], ["nodejs", "npm"]),
]

# OXEL_ALLOW_SKIP, exit status
SETTINGS = [(None, 1), ("0", 1), ("", 1), ("1", 77)]


def main():
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        for words, packages in CASES:
            command = [sys.executable, os.path.join(TESTS, words[0])] + [w.format(tmp=tmp) for w in words[1:]]
            for allow, expected in SETTINGS:
                env = dict(os.environ, PATH=tmp)
                env.pop("OXEL_ALLOW_SKIP", None)
                if allow is not None:
                    env["OXEL_ALLOW_SKIP"] = allow
                run = subprocess.run(command, env=env, capture_output=True, text=True, timeout=60)
                named = all(package in run.stdout for package in packages)
                if run.returncode != expected or not named:
                    failures.append(f"{words[0]} with OXEL_ALLOW_SKIP={allow}: exit {run.returncode} "
                                    f"(expected {expected}), naming {packages}: {run.stdout}{run.stderr}")
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
