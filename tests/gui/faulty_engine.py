#!/usr/bin/env python3
"""An engine with a fault, for showing that the GUI test catches it: relays a real engine's
conversation with the GUI line by line, and breaks it in one way.

usage: faulty_engine.py FAULT PROGRAM

FAULT is one of
  crash          dies of SIGSEGV after its third move
  crash-once=F   the same, unless the file F exists; creates F (an opponent that crashes in one game)
  illegal        plays its second move again as its third, which is never legal: the piece has left
  claim          calls the GUI's second move illegal, as an engine that misreads a legal move would
  refuse         answers the GUI's second move with the error line of an unknown command, and waits
  silent         stops answering after its third move, though it still reads
  sigint         leaves SIGINT at its default action, so the GUI's first SIGINT ends it"""
import os
import re
import resource
import signal
import subprocess
import sys
import threading

MOVE_TEXT = re.compile(r"^[a-h][1-8][a-h][1-8][qrbn]?$")
REPLIES = {"claim": "Illegal move: ", "refuse": "Error (unknown command): "}
output_lock = threading.Lock()


def main():
    fault, program = sys.argv[1], sys.argv[2]
    signal.signal(signal.SIGINT, signal.SIG_DFL if fault == "sigint" else signal.SIG_IGN)
    crash_marker = fault.split("=", 1)[1] if fault.startswith("crash-once=") else None
    if crash_marker:
        fault = "crash" if not os.path.exists(crash_marker) else "none"
        open(crash_marker, "a").close()
    engine = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              bufsize=0)
    state = {"received_moves": 0, "own_moves": 0}
    threading.Thread(target=relay_input, args=(engine, fault, state), daemon=True).start()
    for raw in iter(engine.stdout.readline, b""):
        line = raw.decode("latin-1")
        if line.startswith("move "):
            state["own_moves"] += 1
            if fault == "illegal" and state["own_moves"] == 3:
                line = state["second_move"]
            if state["own_moves"] == 2:
                state["second_move"] = line
            if fault == "silent" and state["own_moves"] > 3:
                continue
        write(line)
        if fault == "crash" and state["own_moves"] == 3:
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
            os.kill(os.getpid(), signal.SIGSEGV)
    return engine.wait()


def relay_input(engine, fault, state):
    for raw in iter(sys.stdin.buffer.readline, b""):
        word = raw.decode("latin-1").strip()
        if MOVE_TEXT.match(word):
            state["received_moves"] += 1
            if fault in REPLIES and state["received_moves"] == 2:
                write(REPLIES[fault] + word + "\n")
                continue
        engine.stdin.write(raw)
    engine.stdin.close()


def write(text):
    with output_lock:
        sys.stdout.write(text)
        sys.stdout.flush()


if __name__ == "__main__":
    sys.exit(main())
