"""What the match runner's tests share: Node.js and npm found (or the test fails naming the Debian
package), the runner's pinned npm packages installed as make match installs them, and a match run
with its results read back."""
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.dirname(HERE))
import needs  # noqa: E402

RUNNER = os.path.join(ROOT, "match", "match.mjs")
FAKE = os.path.join(HERE, "fake_engine.py")
START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"


def prepare(test, *tools):
    """Finds node, npm and `tools`, and installs the runner's npm packages; exits the test (failing and
    naming the packages) when something is missing. Returns the paths found."""
    found, missing = needs.find("node", "npm", *tools)
    if missing:
        sys.exit(needs.missing_status(test, missing))
    env = dict(os.environ, PATH=os.path.dirname(found["npm"]) + ":" + os.environ.get("PATH", ""))
    subprocess.run([os.path.join(ROOT, "match", "install.sh")], check=True, env=env, stdout=sys.stderr)
    return found


def fake(name, *args):
    """The engine words of a fake engine called `name` with arguments `args`."""
    words = [f"cmd={sys.executable}", f"arg={FAKE}", f"name={name}"]
    return words + [f"arg={a}" for a in args]


def run_match(node, args, out, timeout=120, check=True):
    """Runs the runner with `args`, the results into out/results.json; returns (process, results)."""
    os.makedirs(out, exist_ok=True)
    results = os.path.join(out, "results.json")
    if os.path.exists(results):
        os.remove(results)
    proc = subprocess.run([node, RUNNER, *args, "-results", results], stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, timeout=timeout)
    if check and proc.returncode != 0:
        raise AssertionError(f"the runner failed ({proc.returncode}):\n{proc.stdout}")
    data = json.load(open(results)) if os.path.exists(results) else None
    return proc, data


def openings_file(out, lines):
    path = os.path.join(out, "openings.txt")
    os.makedirs(out, exist_ok=True)
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return path


def report(failures):
    """Prints the failures; returns the test's exit status."""
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0
