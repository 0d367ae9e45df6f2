#!/usr/bin/env python3
"""The way a developer updates transcripts: run_session.py with no --program runs both programs of a
build folder over the sessions, the UCI ones also with the option that plays to win off. On a copy of
the sessions with one transcript changed, one missing and one option-off transcript missing (so that
its run falls back on the default transcript, which it does not give), it must name all three and
fail; with --update it must rewrite exactly those three, and write what the stored ones hold (the
programs give the stored transcripts), so that a second run finds all as stored; and a session name
it does not know is refused.

usage: run_session_test.py BUILD_DIR"""
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

TESTS_DIR = os.path.dirname(os.path.abspath(__file__))
SESSIONS = os.path.join(TESTS_DIR, "sessions")
SCRIPT = os.path.join(TESTS_DIR, "run_session.py")


def run(build, sessions, *words):
    result = subprocess.run([sys.executable, SCRIPT, "--build", build, "--sessions-dir", sessions, *words],
                            capture_output=True, text=True, timeout=600)
    return result.returncode, result.stdout + result.stderr


def main():
    build = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory(prefix="oxel-sessions-") as copy:
        sessions = os.path.join(copy, "sessions")
        shutil.copytree(SESSIONS, sessions)
        changed = os.path.join(sessions, "console_game.oxel.out")
        missing = os.path.join(sessions, "uci_search.oxel_tt.out")
        with open(changed, "a", encoding="latin-1", newline="") as f:
            f.write("a line the program does not print\n")
        os.remove(missing)
        # uci_mates searches otherwise with the option off: its own transcript for that run.
        off = os.path.join(sessions, "uci_mates.oxel_tt.off.out")
        off_fallback = os.path.join(sessions, "uci_mates.oxel_tt.out")
        os.remove(off)

        status, said = run(build, sessions)
        if status == 0:
            failures.append("a changed and a missing transcript passed")
        for path in (changed, missing, off_fallback):
            if f"differs: {os.path.relpath(path)}" not in said:
                failures.append(f"the comparison does not name {os.path.basename(path)}:\n{said}")

        status, said = run(build, sessions, "--update")
        rewritten = sorted(line for line in said.splitlines() if line.startswith("rewrote "))
        wanted = sorted(f"rewrote {os.path.relpath(path)}" for path in (changed, missing, off))
        if status != 0 or rewritten != wanted:
            failures.append(f"--update rewrote {rewritten} (status {status}), not {wanted}:\n{said}")
        _, mismatch, errors = filecmp.cmpfiles(SESSIONS, sessions, sorted(os.listdir(SESSIONS)), shallow=False)
        if mismatch or errors:
            failures.append(f"after --update these differ from the stored transcripts: {mismatch + errors}")

        status, said = run(build, sessions, "console_game", "uci_search.in")
        # console_game once a build; uci_search, a UCI session, also with the option off.
        if status != 0 or "6 of 6 runs give their transcripts as stored" not in said:
            failures.append(f"the named sessions after --update: status {status}:\n{said}")

        status, said = run(build, sessions, "no_such_session")
        if status == 0 or "no session" not in said:
            failures.append(f"an unknown session was not refused (status {status}):\n{said}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
