#!/usr/bin/env python3
"""A person at a Windows console: the program runs in a terminal (tmux), where Wine gives it a console
instead of pipes, and keys are typed into it. During an infinite UCI search the engine asks the
console whether a line waits: a line still being typed must not hold the search up, and a finished one
is answered at once.
    console_test.py LAUNCHER"""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import needs  # noqa: E402

SESSION = f"oxel-console-{os.getpid()}"


def tmux(*args):
    return subprocess.run(["tmux", *args], check=True, stdout=subprocess.PIPE, timeout=10).stdout.decode()


def screen():
    return tmux("capture-pane", "-t", SESSION, "-p", "-S", "-200")


def wait_for(text, seconds):
    """Waits until `text` shows on the screen."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        shown = screen()
        if text in shown:
            return shown
        time.sleep(0.05)
    raise AssertionError(f"no {text!r} within {seconds} s; the screen:\n{screen()}")


def deepest(shown):
    depths = [int(line.split()[2]) for line in shown.splitlines() if line.startswith("info depth ")]
    return max(depths, default=0)


def main():
    if not shutil.which("tmux"):
        sys.exit(needs.missing_status("the console test", ["tmux"]))
    launcher = sys.argv[1]
    tmux("new-session", "-d", "-s", SESSION, "-x", "200", "-y", "50", f"'{launcher}'; echo exit status $?; sleep 60")
    try:
        wait_for("oxel>", 60)  # the prompt (the first start of a prefix takes a while)
        tmux("send-keys", "-t", SESSION, "uci", "Enter")
        wait_for("uciok", 10)
        tmux("send-keys", "-t", SESSION, "go infinite", "Enter")
        shown = wait_for("info depth 5 ", 10)
        # Half a line typed: the search goes on through more iterations meanwhile.
        tmux("send-keys", "-t", SESSION, "isre")
        before = deepest(shown)
        time.sleep(1.5)
        assert deepest(screen()) > before, f"the search stood still under a half-typed line:\n{screen()}"
        sent = time.monotonic()
        tmux("send-keys", "-t", SESSION, "ady", "Enter")
        wait_for("readyok", 5)
        took = time.monotonic() - sent
        assert took < 0.5, f"readyok {took:.3f} s after the Enter"
        tmux("send-keys", "-t", SESSION, "stop", "Enter")
        wait_for("bestmove ", 5)
        tmux("send-keys", "-t", SESSION, "quit", "Enter")
        wait_for("exit status 0", 10)
    finally:
        subprocess.run(["tmux", "kill-session", "-t", SESSION], stderr=subprocess.DEVNULL)
    print(f"readyok {took * 1000:.0f} ms after the Enter, during the search: ok")


if __name__ == "__main__":
    main()
