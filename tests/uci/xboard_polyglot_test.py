#!/usr/bin/env python3
"""A real UCI client drives both programs: Debian's xboard, headless under Xvfb, plays a match of two
games between oxel and oxel_tt, each run in UCI mode through Debian's polyglot adapter, on a game
clock, with pondering on: polyglot sets the engines' Ponder option, ponders on the reply each move
names ("go ... ponder"), and sends "ponderhit" when it comes or "stop" when another does. Every game
must end in checkmate, stalemate or a draw by rule, never by a time forfeit, an illegal move or a
lost engine. Then polyglot alone analyses a position with each program ("analyze",
which it turns into "go infinite", and "exit", which it turns into "stop").

Without xboard, polyglot or xvfb-run it fails naming the missing package, or exits 77 (a skip) when
OXEL_ALLOW_SKIP=1."""
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import needs  # noqa: E402
from pipe_test import Engine  # noqa: E402

BAD_ENDINGS = re.compile(r"illegal|forfeit|on time|crash|disconnect|exit|error", re.I)
tools = {}  # program name: path

def play_match(plain, hashing, folder):
    dirs = {}
    for engine in ("first", "second"):
        dirs[engine] = os.path.join(folder, engine)
        os.mkdir(dirs[engine])
    games = os.path.join(folder, "games.pgn")
    debug = os.path.join(folder, "xboard.debug")
    command = [
        tools["xvfb-run"], "-a", tools["xboard"],
        "-fcp", plain, "-fUCI", "-fd", dirs["first"],
        "-scp", hashing, "-sUCI", "-sd", dirs["second"],
        "-adapterCommand", f'{tools["polyglot"]} -noini -ec "%fcp" -ed "%fd" -log true -lf "%fd/polyglot.log"',
        "-mg", "2", "-tc", "0:06", "-ponder", "-xexit", "-sgf", games,
        "-saveSettingsOnExit", "false", "-debug", "-nameOfDebugFile", debug,
    ]
    env = dict(os.environ, HOME=folder, PATH=needs.SEARCH_PATH)
    run = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=600)
    output = run.stdout.decode("latin-1")
    assert run.returncode == 0, f"xboard exit status {run.returncode}: {output[-2000:]}"
    assert "final score" in output, output[-2000:]

    with open(games, encoding="latin-1") as f:
        pgn = f.read()
    results = re.findall(r'^\[Result "([^"]*)"\]', pgn, re.M)
    assert len(results) == 2 and all(r in ("1-0", "0-1", "1/2-1/2") for r in results), results
    endings = re.findall(r"\{([^}]*)\}\s*(?:1-0|0-1|1/2-1/2)\s*$", pgn, re.M)
    assert len(endings) == 2, pgn[-1000:]
    for ending in endings:
        assert not BAD_ENDINGS.search(ending), f"a game ended with {ending!r}"

    hits = 0
    for engine, program in (("first", "oxel"), ("second", "oxel_tt")):
        with open(os.path.join(dirs[engine], "polyglot.log"), encoding="latin-1") as f:
            log = f.read()
        assert re.search(rf"Engine->Adapter: id name {program} \d+\.\d+\.\d+\n", log), \
            f"{program} did not identify itself with its version"
        assert log.count("Engine->Adapter: bestmove ") >= 10, f"{program} played too few moves"
        assert not re.search(r"illegal|unknown", log, re.I), f"polyglot complains about {program}"
        assert re.search(r"Adapter->Engine: go .* ponder\n", log), f"polyglot never pondered with {program}"
        hits += log.count("Adapter->Engine: ponderhit\n")
    assert hits > 0, "no move that an engine pondered on was played"  # one in three or so is
    print(f"match: {' '.join(results)}, endings {endings}: ok")


def analyse(program, folder):
    log = os.path.join(folder, os.path.basename(program) + ".analysis.log")
    adapter = Engine(tools["polyglot"], "-noini", "-ec", program, "-log", "true", "-lf", log)
    adapter.send("xboard\nprotover 2\n")
    adapter.expect("feature done=1")
    adapter.send("new\nforce\nsetboard k7/8/2K5/8/8/8/8/7R w - - 0 1\npost\nanalyze\n")
    # Mate in two: "score mate 2", which polyglot shows as +100002, with a line that it has read as
    # legal moves, ending in mate.
    adapter.expect(" +100002 ", 20)
    line = adapter.expect("\n")
    assert line.rstrip().endswith("#"), line
    time.sleep(0.3)
    adapter.send("exit\nquit\n")
    assert adapter.proc.wait(20) == 0
    with open(log, encoding="latin-1") as f:
        text = f.read()
    assert "Adapter->Engine: go infinite" in text and "Adapter->Engine: stop" in text, text[-2000:]
    assert re.search(r"Engine->Adapter: bestmove [a-h][1-8][a-h][1-8]", text), text[-2000:]
    print(f"analysis with {os.path.basename(program)}: ok")


def main():
    plain, hashing = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    found, missing = needs.find("xboard", "polyglot", "xvfb-run", "xauth")
    if missing:
        return needs.missing_status("the UCI client test", missing)
    tools.update(found)
    with tempfile.TemporaryDirectory() as folder:
        play_match(plain, hashing, folder)
        for program in (plain, hashing):
            analyse(program, folder)
    return 0


if __name__ == "__main__":
    sys.exit(main())
