#!/usr/bin/env python3
"""Runs a test of the match runner written for Node.js's test runner, once Node.js and the runner's
npm packages are there.

  node_test.py SCRIPT.mjs"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import match_env  # noqa: E402

if __name__ == "__main__":
    script = sys.argv[1]
    found = match_env.prepare(f"the match runner's {os.path.basename(script)}")
    sys.exit(subprocess.call([found["node"], "--test", "--test-reporter=tap", script]))
