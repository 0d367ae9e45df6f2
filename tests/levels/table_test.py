#!/usr/bin/env python3
"""The levels' table against the kept calibration (match/results/calibration.json), a check of the
table and not of games: the engine's table is the kept fit, level by level (Elo and interval,
rounded); a fit made here, independently, of the games kept gives the same figures (without the
games an anchor lost on time or by a hang, and of the games between levels only those the
calibration fits); the levels rise
from the lowest, about a beginner's 800, in steps of 100 to 200 Elo; and UCI_Elo's range is the
table's, from the lowest level's figure to full strength's. A kept calibration not marked final
(its "final" false: levels still to be tuned) must still be the kept fit and rise from level to level;
the steps and the lowest level's figure that it misses are printed, not failed on.

  table_test.py PROGRAM"""
import json
import math
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
KEPT = os.path.join(ROOT, "match", "results", "calibration.json")
STEP_LOW, STEP_HIGH = 100, 200
LOWEST_AT_MOST = 900


def engine_table(program):
    listing = subprocess.run([program], input="level\nbye\n", stdout=subprocess.PIPE, text=True).stdout
    return {int(m[1]): (int(m[2]), int(m[3])) for m in re.finditer(r"^(?:oxel> )?\s*(\d+)\s+(\d+) \+-\s*(\d+)", listing, re.M)}


def uci_elo_range(program):
    out = subprocess.run([program], input="uci\nquit\n", stdout=subprocess.PIPE, text=True).stdout
    m = re.search(r"^option name UCI_Elo type spin default (\d+) min (\d+) max (\d+)", out, re.M)
    return tuple(int(x) for x in m.groups())


def solve(a, b):
    n = len(b)
    m = [row[:] + [b[i]] for i, row in enumerate(a)]
    for col in range(n):
        pivot = max(range(col, n), key=lambda r: abs(m[r][col]))
        m[col], m[pivot] = m[pivot], m[col]
        for r in range(n):
            if r != col:
                f = m[r][col] / m[col][col]
                for k in range(col, n + 1):
                    m[r][k] -= f * m[col][k]
    return [m[i][n] / m[i][i] for i in range(n)]


def fit(results, fixed):
    """The maximum-likelihood ratings on the logistic model, with one virtual draw a pairing, the
    fixed players held: Newton's method, as the calibration does it, written again."""
    pairs = {}
    for r in results:
        a, b = sorted((r["white"], r["black"]))
        p = pairs.setdefault((a, b), [0.5, 1])
        p[0] += r["points"] if r["white"] == a else 1 - r["points"]
        p[1] += 1
    free = sorted({x for ab in pairs for x in ab if x not in fixed})
    index = {x: i for i, x in enumerate(free)}
    rating = {x: fixed.get(x, 1500.0) for ab in pairs for x in ab}
    c = math.log(10) / 400
    for _ in range(100):
        g = [0.0] * len(free)
        h = [[0.0] * len(free) for _ in free]
        for (a, b), (points, games) in pairs.items():
            e = 1 / (1 + 10 ** (-(rating[a] - rating[b]) / 400))
            ga, ha = c * (points - games * e), c * c * games * e * (1 - e)
            ia, ib = index.get(a), index.get(b)
            if ia is not None:
                g[ia] += ga
                h[ia][ia] += ha
            if ib is not None:
                g[ib] -= ga
                h[ib][ib] += ha
            if ia is not None and ib is not None:
                h[ia][ib] -= ha
                h[ib][ia] -= ha
        step = solve(h, g)
        for x, i in index.items():
            rating[x] += max(-200, min(200, step[i]))
        if max(abs(s) for s in step) < 1e-6:
            break
    margins = {}
    for x, i in index.items():
        unit = [1.0 if j == i else 0.0 for j in range(len(free))]
        margins[x] = 1.96 * math.sqrt(solve(h, unit)[i])
    return rating, margins


def main():
    program = sys.argv[1]
    kept = json.load(open(KEPT))
    table = engine_table(program)
    failures = []
    levels = sorted(table)
    if levels != list(range(1, len(levels) + 1)) or len(levels) < 2:
        failures.append(f"the engine's levels are not 1 to N: {levels}")
    fixed = {name: f["elo"] for name, f in kept["fit"].items() if f.get("fixed")}
    # The games an anchor lost on time or by a hang are left out of the fit, unless the run kept them.
    games = kept["results"]
    if kept.get("fitted") != "all games":
        games = [r for r in games if not (r["reason"] in ("time", "hang") and r["points"] != 0.5 and
                                          (r["black"] if r["points"] == 1 else r["white"]) in fixed)]
    # Games between levels count only where one of them scored under 10% against the lowest anchor.
    if kept.get("levelGames", "all") != "all":
        lowest = min(fixed, key=fixed.get)
        against = {}
        for r in games:
            for me, other, points in ((r["white"], r["black"], r["points"]), (r["black"], r["white"], 1 - r["points"])):
                if me.startswith("level-") and other == lowest:
                    a = against.setdefault(me, [0, 0])
                    a[0] += points
                    a[1] += 1
        levels_seen = {p for r in games for p in (r["white"], r["black"]) if p.startswith("level-")}
        unanchored = {l for l in levels_seen if l not in against or against[l][0] < 0.1 * against[l][1]}
        games = [r for r in games if not (r["white"].startswith("level-") and r["black"].startswith("level-"))
                 or r["white"] in unanchored or r["black"] in unanchored]
    rating, margins = fit(games, fixed)
    for level in levels:
        name = f"level-{level}"
        if name not in kept["fit"]:
            failures.append(f"level {level} is not in the kept calibration")
            continue
        elo, margin = table[level]
        k = kept["fit"][name]
        if (elo, margin) != (round(k["elo"]), round(k["margin"])):
            failures.append(f"level {level}: the table says {elo} +-{margin}, the kept fit {k['elo']:.0f} +-{k['margin']:.0f}")
        if abs(rating[name] - k["elo"]) > 1 or abs(margins[name] - k["margin"]) > 1:
            failures.append(f"level {level}: the games kept fit to {rating[name]:.0f} +-{margins[name]:.0f}, not {k['elo']:.0f} +-{k['margin']:.0f}")
    misses = []
    for low, high in zip(levels, levels[1:]):
        step = table[high][0] - table[low][0]
        if step <= 0:
            failures.append(f"level {high} ({table[high][0]}) is not above level {low} ({table[low][0]})")
        elif not STEP_LOW <= step <= STEP_HIGH:
            misses.append(f"level {low} to {high}: a step of {step} Elo, not {STEP_LOW} to {STEP_HIGH}")
    if table and table[levels[0]][0] > LOWEST_AT_MOST:
        misses.append(f"the lowest level is {table[levels[0]][0]}, above a beginner's {LOWEST_AT_MOST}")
    default, low, high = uci_elo_range(program)
    if (low, high, default) != (table[levels[0]][0], table[levels[-1]][0], table[levels[-1]][0]):
        failures.append(f"UCI_Elo runs {low} to {high} (default {default}), the table {table[levels[0]][0]} to {table[levels[-1]][0]}")
    final = kept.get("final", True)
    for failure in failures + (misses if final else []):
        print("FAIL:", failure)
    if failures or (final and misses):
        return 1
    print("the table is the kept calibration:", {level: table[level] for level in levels})
    if misses:
        for miss in misses:
            print("not yet:", miss)
        print("the kept calibration is not final: the steps above are still to be tuned")
    return 0


if __name__ == "__main__":
    sys.exit(main())
