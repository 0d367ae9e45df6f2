#!/usr/bin/env python3
"""Prints the search lab's match results (match/results/lab/*.json, from match/search-lab.sh) as the
lines of docs/search-lab.md's tables: each step's SPRT, each ablation, each strength match."""
import glob
import json
import os

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "results", "lab")


def line(path):
    d = json.load(open(path))
    s = d["summary"]
    e = s["elo"]
    sprt = s.get("sprt")
    verdict = ""
    if sprt:
        verdict = {"H1": "H1 accepted", "H0": "H0 accepted"}.get(sprt["verdict"], "no verdict") + \
            f", LLR {sprt['llr']:.2f}"
    late = sum(v["lostOnTime"] for v in s["engines"].values())
    if e["elo"] is None or e["margin"] is None:  # every game won or lost: the interval has no end
        low = "-inf" if e.get("low") is None else f"{e['low']:+.0f}"
        elo_text = f"Elo beyond any bound (95% lower bound {low})"
    else:
        elo_text = f"Elo {e['elo']:+.0f} ± {e['margin']:.0f}"
    return (f"{os.path.basename(path)[:-5]}: {s['first']} vs {s['second']}, {s['games']} games at {d['timeControl']}: "
            f"+{s['wins']} ={s['draws']} -{s['losses']} ({100 * e['score']:.1f}%), {elo_text}"
            f"{'; ' + verdict if verdict else ''}; {late} lost on time")


for path in sorted(glob.glob(os.path.join(HERE, "*.json"))):
    print(line(path))
