#!/usr/bin/env python3
"""An engine that fails loses the game, and the runner says how: an illegal move, a crash while it
thinks and while the other side thinks, a hang, a resignation, a legal move refused; a claimed result
is not taken on trust. A program that cannot be started, or that does not answer, stops the match with
a clear message. Ctrl-C ends the runner and leaves no engine behind.

  faults_test.py OUT_DIR"""
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import match_env  # noqa: E402

LINE = "e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 d2d3 f8c5"
# name, the faulty engine's arguments, its protocol, result (the faulty one plays White), ending,
# words of the text
CASES = [
    ("illegal move", ["--fault", "illegal", "--at", "2"], "uci", "0-1", "illegal", ["illegal move: e2e5"]),
    ("crash while thinking", ["--fault", "crash", "--at", "2"], "uci", "0-1", "crash", ["exit status 3"]),
    # It ends 0.2 s after its second move, while the other side thinks for 0.5 s: the game ends then,
    # after 3 plies, not when it is next asked for a move.
    ("crash while the other thinks", ["--fault", "crash_after", "--at", "2"], "uci", "0-1", "crash", ["exit status 4"]),
    ("hang", ["--fault", "hang", "--at", "2"], "uci", "0-1", "hang", ["no move", "after its time ran out"]),
    ("resignation", ["--fault", "resign", "--at", "2"], "xboard", "0-1", "resign", ["resigns"]),
    ("legal move refused", ["--fault", "refuse", "--at", "2"], "xboard", "0-1", "refused", ["refused the legal move e7e5"]),
    ("illegal move over XBoard", ["--fault", "illegal", "--at", "3"], "xboard1", "0-1", "illegal", ["e2e5"]),
]


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    with open(f"/proc/{pid}/stat") as f:  # a zombie has ended
        return f.read().split(")")[-1].split()[0] != "Z"


def main():
    out = sys.argv[1]
    found = match_env.prepare("the match runner's faults test")
    node = found["node"]
    failures = []
    openings = match_env.openings_file(out, [match_env.START])
    good = match_env.fake("good", "--line", LINE)
    for name, args, proto, result, ending, words in CASES:
        other = good + (["arg=--delay", "arg=0.5"] if "crash_after" in args else [])
        folder = os.path.join(out, name.replace(" ", "_"))
        faulty = match_env.fake("faulty", "--line", LINE, *args) + [f"proto={proto}", f"arg=--proto={proto}"]
        _, data = match_env.run_match(node, ["-engine", *faulty, "-engine", *other, f"proto={proto}",
                                             f"arg=--proto={proto}", "-openings", openings, "-games", "1",
                                             "-tc", "1+0", "-grace", "300", "-pgn", os.path.join(folder, "games.pgn")],
                                      folder)
        game = data["games"][0]
        if (game["result"], game["reason"]) != (result, ending) or not all(w in game["text"] for w in words):
            failures.append(f"{name}: {game['result']} {game['reason']} \"{game['text']}\", expected {result} {ending} {words}")
        if "crash_after" in args and game["plies"] != 3:
            failures.append(f"{name}: the crash was seen after {game['plies']} plies, not 3")
        print(f"{name}: {game['result']} {game['text']}")

    # A claim is noted and the game goes on: here to the end of the line, which the runner judges.
    folder = os.path.join(out, "claim")
    claimer = match_env.fake("claimer", "--line", "f2f3 e7e5 g2g4 d8h4", "--fault", "claim", "--at", "1",
                             "--proto=xboard") + ["proto=xboard"]
    _, data = match_env.run_match(node, ["-engine", *claimer, "-engine", *match_env.fake("other", "--line", "f2f3 e7e5 g2g4 d8h4"),
                                         "-openings", openings, "-games", "1", "-tc", "2+0"], folder)
    game = data["games"][0]
    if (game["result"], game["reason"]) != ("0-1", "checkmate") or not game["claims"]:
        failures.append(f"claim: {game}")
    print(f"claim: {game['result']} {game['text']}; claims noted: {game['claims']}")

    # Engines that cannot play: the match stops at once and says why, with exit status 2.
    for name, engine, words in [
        ("no such program", ["cmd=/nonexistent/engine"], ["cannot start", "/nonexistent/engine", "no such program"]),
        ("silent at start", match_env.fake("silent", "--fault", "nostart"), ["silent", "uciok", "within 1.0 s"]),
        ("not executable", [f"cmd={os.path.join(match_env.HERE, 'match_env.py')}"], ["cannot start", "not executable"]),
    ]:
        proc, _ = match_env.run_match(node, ["-engine", *engine, "-engine", *good, "-openings", openings,
                                             "-starttimeout", "1"], os.path.join(out, "start"), check=False)
        if proc.returncode != 2 or not all(w in proc.stdout for w in words):
            failures.append(f"{name}: status {proc.returncode}, said: {proc.stdout.strip()}")
        print(f"{name}: {proc.stdout.strip()}")

    # Ctrl-C in the middle of games that hang: the runner ends at once, and no engine is left.
    pidfile = os.path.join(out, "pids")
    if os.path.exists(pidfile):
        os.remove(pidfile)
    hanging = match_env.fake("hanging", "--fault", "hang", "--pidfile", pidfile)
    runner = subprocess.Popen([node, match_env.RUNNER, "-engine", *hanging, "-engine", *match_env.fake("waiting", "--pidfile", pidfile),
                               "-openings", openings, "-games", "4", "-concurrency", "2", "-tc", "60+0"],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    deadline = time.time() + 20
    while time.time() < deadline and (not os.path.exists(pidfile) or len(open(pidfile).read().split()) < 6):
        time.sleep(0.1)  # the probe of each engine, and two games of two
    time.sleep(0.5)
    runner.send_signal(signal.SIGINT)
    try:
        output, _ = runner.communicate(timeout=10)
    except subprocess.TimeoutExpired:
        runner.kill()
        output = "(the runner did not end within 10 s of SIGINT)"
    time.sleep(0.3)
    pids = [int(p) for p in open(pidfile).read().split()] if os.path.exists(pidfile) else []
    left = [p for p in pids if alive(p)]
    if runner.returncode != 130 or len(pids) < 6 or left:
        failures.append(f"Ctrl-C: status {runner.returncode}, {len(pids)} engines started, still running: {left}; said: {output.strip()}")
    for pid in left:
        os.kill(pid, signal.SIGKILL)
    print(f"Ctrl-C: status {runner.returncode}, {len(pids)} engines started, none left" if not left else "Ctrl-C: engines left")

    return match_env.report(failures)


if __name__ == "__main__":
    sys.exit(main())
