#!/usr/bin/env python3
"""Starts an engine for the GUI and records how its process ended.

usage: engine_wrapper.py STATUS_FILE PROGRAM [ARG...]

The GUI starts this script in the engine's place. The engine inherits the GUI's pipes unchanged, and
every signal the GUI sends (SIGINT before each move, SIGTERM after "quit") is passed on to it, so the
engine meets exactly what it would meet alone. When the engine ends, STATUS_FILE receives one JSON
object: its exit status or the signal that ended it, and the signals passed on to it. A crash is then
told apart from a process that the GUI ended, which the GUI's own record does not show."""
import json
import os
import signal
import subprocess
import sys
import time

FORWARDED = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT)


def main():
    status_file, command = sys.argv[1], sys.argv[2:]
    engine = None
    received = {}

    def forward(signum, _frame):
        name = signal.Signals(signum).name
        received[name] = received.get(name, 0) + 1
        if engine is not None and engine.returncode is None:
            engine.send_signal(signum)

    # Handlers, not SIG_IGN: the engine starts with these signals at their default action, whatever
    # this script inherited, so an engine that does not ignore SIGINT itself dies of it here too.
    for signum in FORWARDED:
        signal.signal(signum, forward)
    started = time.time()
    try:
        engine = subprocess.Popen(command)
    except OSError as error:
        write(status_file, {"command": command, "start_error": str(error)})
        return 127
    status = engine.wait()
    record = {"command": command, "pid": engine.pid, "seconds": round(time.time() - started, 3),
              "exit_status": status if status >= 0 else None,
              "signal": signal.Signals(-status).name if status < 0 else None,
              "signals_passed_on": received}
    write(status_file, record)
    return status if status >= 0 else 128 - status


def write(path, record):
    """Writes the record whole or not at all: a reader never sees half a file."""
    with open(path + ".part", "w") as out:
        json.dump(record, out)
    os.replace(path + ".part", path)


if __name__ == "__main__":
    sys.exit(main())
