#!/usr/bin/env python3
"""Feeds a session file to one of the programs on standard input and compares its standard output
with the stored transcript. Times are masked: the hashing build's time column in thinking lines, the
time and rate of UCI info lines, and the times and rates of the benchmark and perft. With --crlf every
line of the session ends in "\r\n", as some GUIs (and a Windows console) send them, and the transcript
must be the same. With --setoption NAME=VALUE the session sets that UCI option right after it switches
to UCI (its first "uci" line), as a GUI would. With --update the transcript is written instead of
compared."""
import argparse
import difflib
import re
import subprocess
import sys

THINKING_TT = re.compile(r"^((?:oxel> )*\s*\d+  \s*-?\d+  )\d+(  \s*\d+ )", re.M)
UCI_INFO = re.compile(r"^(info depth \d+ score (?:cp|mate) -?\d+ time )\d+( nodes \d+ nps )\d+", re.M)
BENCH = [
    (re.compile(r"^Time: \d+ ms$", re.M), "Time: T ms"),
    (re.compile(r"^Best time: \d+ ms$", re.M), "Best time: T ms"),
    (re.compile(r"^Nodes per second: \d+$", re.M), "Nodes per second: R"),
    (re.compile(r"^\(invalid\)$", re.M), "Nodes per second: R"),
]


def mask(text, hashing):
    if hashing:
        text = THINKING_TT.sub(r"\1T\2", text)
    text = UCI_INFO.sub(r"\1T\2R", text)
    for pattern, replacement in BENCH:
        text = pattern.sub(replacement, text)
    return text


def with_option(session, name, value):
    """The session with "setoption name NAME value VALUE" after its first "uci" line."""
    lines = session.split(b"\n")
    at = next(i for i, line in enumerate(lines) if line.strip() == b"uci")
    lines.insert(at + 1, f"setoption name {name} value {value}".encode())
    return b"\n".join(lines)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--hashing", action="store_true", help="the program is the hashing build")
    parser.add_argument("--input", required=True)
    parser.add_argument("--expected", required=True)
    parser.add_argument("--crlf", action="store_true", help="send the lines with Windows line ends")
    parser.add_argument("--setoption", metavar="NAME=VALUE", help="a UCI option set after the first uci line")
    parser.add_argument("--update", action="store_true")
    parser.add_argument("--timeout", type=float, default=120)
    args = parser.parse_args()

    with open(args.input, "rb") as f:
        session = f.read()
    if args.setoption:
        session = with_option(session, *args.setoption.split("=", 1))
    if args.crlf:
        session = session.replace(b"\n", b"\r\n")
    run = subprocess.run([args.program], input=session, stdout=subprocess.PIPE, timeout=args.timeout)
    if run.returncode != 0:
        print(f"{args.program} exited with status {run.returncode}")
        return 1
    output = mask(run.stdout.decode("latin-1"), args.hashing)
    if args.update:
        with open(args.expected, "w", encoding="latin-1", newline="") as f:
            f.write(output)
        return 0
    with open(args.expected, encoding="latin-1", newline="") as f:
        expected = f.read()
    if output == expected:
        return 0
    sys.stdout.writelines(difflib.unified_diff(expected.splitlines(True), output.splitlines(True),
                                               args.expected, "output"))
    return 1


if __name__ == "__main__":
    sys.exit(main())
