#!/usr/bin/env python3
"""The Debian package on the bare machine, as a user meets it: run as root inside the chroot of
tests/fresh/run.sh, from the clone, once ./check.sh has installed what the tests need (xboard, Xvfb,
polyglot, lintian). It builds the package with "make deb", has lintian check it, starts xboard once so
that xboard has saved its settings before the engine arrives (as it has for anyone who used it
before), installs the package with apt-get, and then checks: both programs run by name on a user's
PATH (/usr/games is on it, as on every user's of Debian), the manual pages read, xboard's list of
engines (what its Load Engine dialog offers, saved in ~/.xboardrc on exit) names both, and xboard
started with "-fe oxel_tt", the engine of that name from its list, runs oxel_tt through polyglot.

usage: tests/fresh/package_check.py   (from the top of the clone)"""
import glob
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gui"))
from xboard_match import Display  # noqa: E402  (an X server of its own, on a free display)

USER_PATH = "/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games"  # Debian's for a user
SETTINGS = os.path.expanduser("~/.xboardrc")
DEBUG = "/tmp/xboard-debug.txt"


def step(text):
    print(f"== {text}", flush=True)


def xboard(*options, ready=r"StartChildProcess", seconds=30):
    """Starts xboard in an X server of its own, waits until the debug log shows `ready`, then ends it
    with SIGTERM, on which xboard saves its settings as it does when the user quits. Returns the log."""
    if os.path.exists(DEBUG):
        os.remove(DEBUG)
    with tempfile.TemporaryDirectory() as folder, Display("Xvfb", folder) as display:
        env = dict(os.environ, DISPLAY=f":{display}", PATH=USER_PATH)
        gui = subprocess.Popen(["xboard", "-debug", "-nameOfDebugFile", DEBUG, *options], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        log = ""
        deadline = time.time() + seconds
        try:
            while time.time() < deadline and not re.search(ready, log):
                time.sleep(0.2)
                if os.path.exists(DEBUG):
                    with open(DEBUG, encoding="latin-1") as f:
                        log = f.read()
            time.sleep(1)
        finally:
            gui.send_signal(signal.SIGTERM)
            gui.wait(30)
    assert re.search(ready, log), f"xboard never showed {ready!r}; its log:\n{log[-3000:]}"
    return log


def engine_list():
    with open(SETTINGS, encoding="latin-1") as f:
        settings = f.read()
    match = re.search(r"^-firstChessProgramNames \{(.*?)^\}", settings, re.M | re.S)
    assert match, f"{SETTINGS} holds no list of engines"
    return match.group(1).splitlines()


def run(command, text=""):
    return subprocess.run(command, input=text, capture_output=True, text=True, timeout=60,
                          env=dict(os.environ, PATH=USER_PATH))


def main():
    step("make deb")
    subprocess.run(["make", "deb"], check=True)
    packages = glob.glob("build-deb/oxel_*.deb")
    assert len(packages) == 1, packages
    package = packages[0]
    version = re.match(r"build-deb/oxel_([^_]+)_", package).group(1)

    step(f"lintian {package}")
    lint = subprocess.run(["lintian", "--info", "--display-info", package], capture_output=True, text=True)
    print(lint.stdout or "(no findings)", end="")
    assert lint.returncode == 0 and not re.search(r"^E: ", lint.stdout, re.M), "lintian finds errors"

    step("xboard before the package: it saves its settings")
    if os.path.exists(SETTINGS):
        os.remove(SETTINGS)
    xboard()
    before = engine_list()
    assert not any("oxel" in line for line in before), before
    time.sleep(1.1)  # xboard keeps the time of its save in whole seconds

    step(f"apt-get install ./{package}")
    subprocess.run(["apt-get", "install", "-y", "-q", f"./{package}"], check=True,
                   env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))

    step("the programs by name")
    for name in ("oxel", "oxel_tt"):
        where = run(["sh", "-c", f"command -v {name}"]).stdout.strip()
        assert where == f"/usr/games/{name}", f"{name} is found at {where!r}"
        board = run([name], "d\nbye\n").stdout
        assert "r n b q k b n r" in board, board
        uci = run([name], "uci\nquit\n").stdout
        assert f"\nid name {name} {version}\n" in uci, uci
        page = run(["sh", "-c", f"zcat /usr/share/man/man6/{name}.6.gz | groff -man -ww -Tutf8 -P-cbu"])
        assert page.returncode == 0 and not page.stderr and f"{name.upper()}(6)" in page.stdout, page.stderr
        print(f"{where}: shows the board, id name {name} {version}; its manual page reads")

    step("xboard after the package: its list of engines")
    xboard()
    after = engine_list()
    print("\n".join(after))
    for name in ("oxel", "oxel_tt"):
        assert f"{name} -fUCI" in after, f"xboard does not list {name}"

    step("xboard -fe oxel_tt: the engine of that name from its list")
    log = xboard("-fe", "oxel_tt", ready=rf'feature myname="oxel_tt {re.escape(version)}"')
    started = re.search(r"^StartChildProcess .*$", log, re.M).group(0)
    print(started)
    assert 'polyglot' in started and '"oxel_tt"' in started, started
    print("ok: the package installs, its programs run by name, and xboard lists and runs them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
