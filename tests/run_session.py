#!/usr/bin/env python3
r"""Feeds a session file to one of the programs on standard input and compares its standard output
with the stored transcript. Times are masked: the hashing build's time column in thinking lines, the
time and rate of UCI info lines, and the times and rates of the benchmark and perft. With --crlf every
line of the session ends in "\r\n", as some GUIs (and a Windows console) send them, and the transcript
must be the same. With --setoption NAME=VALUE the session sets that UCI option right after it switches
to UCI (its first "uci" line), as a GUI would. With --update the transcript is written instead of
compared.

Two ways to run it:

  run_session.py --program PROGRAM [--hashing] --input NAME.in --expected NAME.BUILD.out [--update]
      one program and one transcript (the tests run it so);
  run_session.py [--update] [--build DIR] [--sessions-dir DIR] [SESSION...]
      both programs of a build folder (default: build/ at the top of the tree) over the named
      sessions (names such as console_game, or their .in files; default: every session), each against
      its transcript NAME.oxel.out and NAME.oxel_tt.out in tests/sessions/, and each UCI session that
      does not set it once more with the option "Repetitions And Mate Distance" off, against
      NAME.BUILD.off.out where that exists, else NAME.BUILD.out, as the tests run them. With --update
      it rewrites the transcripts that differ (an off run that no longer gives NAME.BUILD.out writes
      NAME.BUILD.off.out) and names them; read the difference (git diff) before committing."""
import argparse
import difflib
import os
import re
import subprocess
import sys

TESTS_DIR = os.path.dirname(os.path.abspath(__file__))
BUILDS = [("oxel", False), ("oxel_tt", True)]
# The UCI switch between the search that plays to win and the console's and XBoard's search.
OPTION_OFF = "Repetitions And Mate Distance=false"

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


def runs_option_off(input_path):
    """Whether the tests run the session again with the option off: a UCI session that does not set it."""
    with open(input_path, "rb") as f:
        lines = f.read().split(b"\n")
    return b"uci" in lines and not any(re.search(rb"setoption name +[Rr]epetitions", line) for line in lines)


def transcript(program, hashing, input_path, crlf, timeout, option=None):
    """The program's masked output for the session, or None (after saying why) when it failed."""
    with open(input_path, "rb") as f:
        session = f.read()
    if option:
        session = with_option(session, *option.split("=", 1))
    if crlf:
        session = session.replace(b"\n", b"\r\n")
    run = subprocess.run([program], input=session, stdout=subprocess.PIPE, timeout=timeout)
    if run.returncode != 0:
        print(f"{program} exited with status {run.returncode}")
        return None
    return mask(run.stdout.decode("latin-1"), hashing)


def stored(path):
    """A transcript as stored ("" when there is none)."""
    try:
        with open(path, encoding="latin-1", newline="") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def check(output, expected_path, update):
    """Compares output with the transcript (or writes it, with update); True when they were the same."""
    expected = stored(expected_path)
    if output == expected:
        return True
    if update:
        with open(expected_path, "w", encoding="latin-1", newline="") as f:
            f.write(output)
    else:
        sys.stdout.writelines(difflib.unified_diff(expected.splitlines(True), output.splitlines(True),
                                                   expected_path, "output"))
    return False


def session_inputs(names, sessions_dir):
    """The .in files of the named sessions, or of every session."""
    if not names:
        return sorted(os.path.join(sessions_dir, n) for n in os.listdir(sessions_dir) if n.endswith(".in"))
    inputs = []
    for name in names:
        stem = os.path.basename(name)
        stem = stem[:-3] if stem.endswith(".in") else stem
        path = os.path.join(sessions_dir, stem + ".in")
        if not os.path.isfile(path):
            sys.exit(f"no session {path}")
        inputs.append(path)
    return inputs


def run_all(args):
    """Both programs of a build folder over the sessions; 0 when every transcript held (or was written)."""
    build = os.path.abspath(args.build or os.path.join(TESTS_DIR, "..", "build"))
    programs = []
    for name, hashing in BUILDS:
        program = os.path.join(build, name)
        if not os.access(program, os.X_OK):
            sys.exit(f"no program {program}: build it first (make), or name the build folder with --build")
        programs.append((name, program, hashing))
    failed, rewritten, checked = [], [], 0
    for input_path in session_inputs(args.sessions, args.sessions_dir):
        for name, program, hashing in programs:
            default = input_path[:-3] + f".{name}.out"
            runs = [(None, default, default)]
            if runs_option_off(input_path):
                off = input_path[:-3] + f".{name}.off.out"
                runs.append((OPTION_OFF, off if os.path.isfile(off) else default, off))
            for option, expected_path, written_path in runs:
                checked += 1
                output = transcript(program, hashing, input_path, args.crlf, args.timeout, option)
                if output is None:
                    failed.append(expected_path)
                elif args.update and stored(expected_path) != output:
                    check(output, written_path, True)
                    rewritten.append(written_path)
                elif not args.update and not check(output, expected_path, False):
                    failed.append(expected_path)
    for path in rewritten:
        print(f"rewrote {os.path.relpath(path)}")
    for path in failed:
        print(f"{'failed' if args.update else 'differs'}: {os.path.relpath(path)}")
    held = checked - len(failed) - len(rewritten)
    print(f"{held} of {checked} runs give their transcripts as stored"
          + (f", {len(rewritten)} rewritten" if rewritten else ""))
    return 1 if failed else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter,
                                     epilog=__doc__.split("\n\n", 1)[1])
    parser.add_argument("--program", help="the one program to run (with --input and --expected)")
    parser.add_argument("--hashing", action="store_true", help="the program is the hashing build")
    parser.add_argument("--input")
    parser.add_argument("--expected")
    parser.add_argument("--crlf", action="store_true", help="send the lines with Windows line ends")
    parser.add_argument("--setoption", metavar="NAME=VALUE", help="a UCI option set after the first uci line")
    parser.add_argument("--update", action="store_true", help="write the transcript instead of comparing")
    parser.add_argument("--timeout", type=float, default=120)
    parser.add_argument("--build", help="the build folder whose oxel and oxel_tt run (default: build/)")
    parser.add_argument("--sessions-dir", default=os.path.join(TESTS_DIR, "sessions"),
                        help="where the sessions and their transcripts are (default: tests/sessions/)")
    parser.add_argument("sessions", nargs="*", metavar="SESSION", help="the sessions (default: all)")
    args = parser.parse_args()

    if args.program is None:
        if args.input or args.expected or args.hashing or args.setoption:
            parser.error("--input, --expected, --hashing and --setoption go with --program")
        return run_all(args)
    if not args.input or not args.expected or args.sessions or args.build:
        parser.error("--program takes --input and --expected, and no session names or --build")
    output = transcript(args.program, args.hashing, args.input, args.crlf, args.timeout, args.setoption)
    if output is None:
        return 1
    return 0 if check(output, args.expected, args.update) or args.update else 1


if __name__ == "__main__":
    sys.exit(main())
