#!/usr/bin/env python3
"""A small engine for the match runner's tests, over UCI or XBoard: it plays the moves of a fixed line
(the move at the game's current ply), and can be told to fail at its Nth move: play an illegal move,
crash, hang, answer too late, resign, claim a result it has not got, refuse the move it was given, or
crash while the other side thinks.

  fake_engine.py [--proto uci|xboard|xboard1] [--line "e2e4 e7e5 ..."] [--fault KIND] [--at N]
                 [--delay SECONDS] [--score CP] [--mate N] [--pidfile FILE]
"""
import argparse
import os
import sys
import time

parser = argparse.ArgumentParser()
parser.add_argument("--proto", default="uci")
parser.add_argument("--line", default="")
parser.add_argument("--fault", default="")
parser.add_argument("--at", type=int, default=1)
parser.add_argument("--delay", type=float, default=0.0)
parser.add_argument("--score", type=int, default=None)
parser.add_argument("--mate", type=int, default=None)
parser.add_argument("--pidfile", default="")
args = parser.parse_args()
LINE = args.line.split()

if args.pidfile:
    with open(args.pidfile, "a") as f:
        f.write(f"{os.getpid()}\n")

asked = 0   # moves asked for
ply = 0     # plies of the game so far (XBoard)


def say(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


def choose(current_ply):
    """The move to play at `current_ply`, or None when the fault stops it."""
    global asked
    asked += 1
    fault = args.fault if asked == args.at else ""
    if args.delay:
        time.sleep(args.delay)
    if fault == "crash":
        sys.exit(3)
    if fault == "hang":
        for _ in sys.stdin:  # reads on, answers nothing
            pass
        sys.exit(0)
    if fault == "slow":
        time.sleep(1.5)
    if fault == "illegal":
        return "e2e5"
    if fault == "resign":
        return "resign"
    if fault == "claim":
        say("1-0 {White mates}" if current_ply % 2 == 0 else "0-1 {Black mates}")  # a win it has not got
    move = LINE[current_ply] if current_ply < len(LINE) else "a1a1"
    if args.score is not None:
        say(f"info depth 3 score cp {args.score} pv {move}" if args.proto == "uci" else f"3 {args.score} 1 100 {move}")
    if args.mate is not None:
        say(f"info depth 5 score mate {args.mate} pv {move}" if args.proto == "uci" else f"5 {100000 + args.mate} 1 100 {move}")
    return move


def uci():
    for raw in sys.stdin:
        words = raw.split()
        if not words:
            continue
        if words[0] == "uci":
            if args.fault == "nostart":
                continue
            say("id name fake\noption name Style type string default none\nuciok")
        elif words[0] == "isready":
            say("readyok")
        elif words[0] == "position":
            moves = words[words.index("moves") + 1:] if "moves" in words else []
            current = len(moves)
        elif words[0] == "go":
            move = choose(current)
            say(f"bestmove {move}")
            if args.fault == "crash_after" and asked == args.at:
                time.sleep(0.2)
                sys.exit(4)
        elif words[0] == "quit":
            return


def xboard():
    global ply
    playing = False
    for raw in sys.stdin:
        words = raw.split()
        if not words:
            continue
        word = words[0]
        if word == "protover":
            if args.proto == "xboard":
                say('feature myname="fake" usermove=1 setboard=1 ping=1 done=1')
            continue
        if word in ("xboard", "accepted", "rejected", "post", "easy", "level", "time", "otim", "result"):
            continue
        if word == "quit":
            return
        if word == "new":
            ply, playing = 0, False
        elif word == "force":
            playing = False
        elif word == "setboard":
            ply = 0
        elif word == "ping":
            say(f"pong {words[1]}")
        elif word == "go":
            playing = True
            move_now()
        else:
            move = words[1] if word == "usermove" else word
            if args.fault == "refuse" and asked + 1 == args.at:
                say(f"Illegal move: {move}")
                continue
            ply += 1
            if playing:
                move_now()


def move_now():
    global ply
    move = choose(ply)
    if move == "resign":
        say("resign")
        return
    say(f"move {move}")
    ply += 1


if args.proto == "uci":
    uci()
else:
    xboard()
