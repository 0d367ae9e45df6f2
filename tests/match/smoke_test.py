#!/usr/bin/env python3
"""Short matches with real engines at a fast clock: oxel over UCI against oxel over XBoard (protocol 1,
which the runner finds from oxel's answer to "protover"), oxel_tt over UCI against oxel_tt over XBoard
(which says nothing to "protover": the runner waits for its features once, not in every game), and
oxel_tt against fairymax. Every game must end by the rules (or a resignation of fairymax's), nobody may
play an illegal move, crash or hang, oxel never loses on time; the PGN must replay with chess.js and
hold the score, depth and time of the engines' moves.

  smoke_test.py OXEL OXEL_TT OUT_DIR"""
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import match_env  # noqa: E402

RULES = {"checkmate", "stalemate", "repetition", "fifty", "material"}


def main():
    oxel, oxel_tt, out = sys.argv[1:4]
    found = match_env.prepare("the match runner's smoke test", "fairymax")
    node = found["node"]
    matches = [
        ("oxel", [f"cmd={oxel}", "name=oxel-uci"], [f"cmd={oxel}", "name=oxel-xboard", "proto=xboard"]),
        ("oxel_tt", [f"cmd={oxel_tt}", "name=oxel_tt-uci", "option.Move Overhead=50"],
         [f"cmd={oxel_tt}", "name=oxel_tt-xboard", "proto=xboard", "featuretimeout=1"]),
        ("fairymax", [f"cmd={oxel_tt}"], [f"cmd={found['fairymax']}", "name=fairymax", "proto=xboard"],
         ["-sprt", "elo0=0", "elo1=10"]),
    ]
    failures = []
    for name, first, second, *more in matches:
        folder = os.path.join(out, name)
        pgn = os.path.join(folder, "games.pgn")
        proc, data = match_env.run_match(node, ["-engine", *first, "-engine", *second, "-games", "2", "-concurrency", "2",
                                                "-tc", "2+0.05", "-pgn", pgn, "-log", os.path.join(folder, "logs"),
                                                *(more[0] if more else [])],
                                         folder, timeout=300)
        print(proc.stdout)
        summary = data["summary"]
        for game in data["games"]:
            loser = game["black"] if game["result"] == "1-0" else game["white"] if game["result"] == "0-1" else None
            fine = game["reason"] in RULES or (game["reason"] in ("resign", "time") and loser == "fairymax")
            if not fine:
                failures.append(f"{name}, game {game['number']}: {game['text']}")
        if summary["games"] != 2 or summary["pairCount"] != 1:
            failures.append(f"{name}: {summary['games']} games, {summary['pairCount']} pairs")
        if more and not ("SPRT elo0=0 elo1=10" in proc.stdout and abs(summary["sprt"]["upper"] - 2.944) < 0.001):
            failures.append(f"{name}: no SPRT in the summary")
        replay = subprocess.run([node, os.path.join(match_env.ROOT, "match", "replay.mjs"), "--json", pgn],
                                stdout=subprocess.PIPE, text=True)
        games = json.loads(replay.stdout) if replay.stdout.startswith("[") else []
        if replay.returncode != 0 or len(games) != 2:
            failures.append(f"{name}: the PGN does not replay: {replay.stdout[-2000:]}")
            continue
        for game in games:
            results = {g["number"]: g["result"] for g in data["games"]}
            if game["result"] != results[int(game["tags"]["Round"])]:
                failures.append(f"{name}: PGN result {game['result']} against the runner's {results}")
            moves = [p for p in game["plies"] if not p.get("book")]
            book = [p for p in game["plies"] if p.get("book")]
            if len(book) != 8 or not all("ms" in p for p in moves):
                failures.append(f"{name}: {len(book)} book moves, or moves without their time")
            # The engines that print thinking lines: oxel over UCI, oxel_tt in both protocols, fairymax.
            thinkers = {"oxel-uci", "oxel_tt-uci", "oxel_tt-xboard", "oxel_tt", "fairymax"}
            for side, player in (("w", game["tags"]["White"]), ("b", game["tags"]["Black"])):
                mine = [p for p in moves if p["side"] == side]
                scored = [p for p in mine if ("cp" in p or "mate" in p) and p.get("depth", 0) > 0]
                if player in thinkers and mine and len(scored) < len(mine) - 1:
                    failures.append(f"{name}: {player} has a score and depth on {len(scored)} of {len(mine)} moves")
    return match_env.report(failures)


if __name__ == "__main__":
    sys.exit(main())
