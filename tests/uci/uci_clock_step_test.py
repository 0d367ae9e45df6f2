#!/usr/bin/env python3
"""A step of the system clock during a search (a time sync, a resumed virtual machine) does not change
when the search ends: the program runs under libfaketime, whose offset the test moves a minute back and
a minute forward while "go movetime" runs. Needs libfaketime (Debian's package faketime): without it
the test fails, or skips (exit status 77) when OXEL_ALLOW_SKIP=1."""
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import needs  # noqa: E402
from uci_pipe_test import quit_engine, start  # noqa: E402

LIBRARY = "/usr/lib/*/faketime/libfaketime.so.1"
MOVETIME_MS = 1000


def main():
    program = sys.argv[1]
    library, missing = needs.find_file(LIBRARY)
    if missing:
        sys.exit(needs.missing_status("the clock-step test", missing))
    with tempfile.NamedTemporaryFile("w", suffix=".faketime", delete=False) as offset:
        offset.write("+0\n")
    env = dict(os.environ, LD_PRELOAD=library, FAKETIME_TIMESTAMP_FILE=offset.name, FAKETIME_NO_CACHE="1",
               FAKETIME_DONT_FAKE_MONOTONIC="1")  # the time of day steps, the steady clock does not
    # In the sanitizer build the library preloaded comes before AddressSanitizer's runtime.
    env["ASAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
    try:
        engine = start(program, env=env)
        for step in ("-60", "+60"):
            with open(offset.name, "w") as f:
                f.write("+0\n")
            engine.send("position startpos\nisready\n")
            engine.expect("readyok\n")
            sent = time.monotonic()
            engine.send(f"go movetime {MOVETIME_MS}\n")
            time.sleep(0.2)
            with open(offset.name, "w") as f:
                f.write(step + "\n")
            engine.expect("bestmove ", 5)
            took = time.monotonic() - sent
            engine.expect("\n")
            assert MOVETIME_MS / 1000 - 0.01 <= took < MOVETIME_MS / 1000 + 0.3, \
                f"a clock step of {step} s: movetime {MOVETIME_MS} took {took:.3f} s"
            print(f"a clock step of {step} s during go movetime {MOVETIME_MS}: bestmove after {took:.3f} s: ok")
        quit_engine(engine)
    finally:
        os.unlink(offset.name)


if __name__ == "__main__":
    main()
