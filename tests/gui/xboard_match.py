#!/usr/bin/env python3
"""Plays a short match of an oxel program against fairymax under the real xboard GUI, headless inside
Xvfb, each game on a display of its own, with colours alternating.

usage: xboard_match.py --engine PROGRAM [ARG...] --out DIR [--name NAME] [--opponent PROGRAM [ARG...]]
                       [--games N] [--clock M:SS] [--increment S] [--jobs N] [--uci]

With --uci the engine speaks UCI to xboard through Debian's polyglot adapter; otherwise it speaks the
XBoard protocol, version 1.

Every game must end by the rules of chess: mate, stalemate, a draw rule, or one of xboard's
adjudications. The match fails on any fault of oxel's: an illegal move, a false claim, a legal move
refused, a loss on time, a process that exits or dies during the game, a game that never ends. Each
engine runs under engine_wrapper.py, which records how its process ended, because xboard itself takes a
crashed engine for one that is thinking and records a loss on time. A fault of the opponent's (Debian's
fairymax crashes now and then) does not fail the match: it is reported and the game is played again.

Everything is kept in DIR: per game the PGN, xboard's protocol log (xboard.debug) and each engine's
status, and the whole match in match.pgn. Exits 0 when no game shows a fault of oxel's, 1 otherwise.
Without xboard, Xvfb or fairymax (or polyglot, for --uci) it fails naming the missing package, or
exits 77 (a skip) when OXEL_ALLOW_SKIP=1."""
import argparse
import json
import os
import re
import select
import shlex
import shutil
import signal
import statistics
import subprocess
import sys
import threading
import time
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import needs  # noqa: E402

TOOLS = ["xboard", "Xvfb", "fairymax"]
WRAPPER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "engine_wrapper.py")
OPPONENT = "fairymax"
LONG_GAME_MOVES = 200     # xboard calls a draw after this many moves
REPLAYS = 3               # games that the opponent spoils may be played again this often in a match
START_SECONDS = 30        # allowance for starting Xvfb, xboard and the engines on a slow machine

# How xboard records the end of a game in its final PGN comment, tested in this order. A fault names
# the loser of the game as its culprit; a rule ending has none.
FAULT, RULE = "fault", "rule"
ENDINGS = [
    (r"Forfeit due to (invalid|illegal) move", "illegal move", FAULT),
    (r"False illegal-move claim", "false illegal-move claim", FAULT),
    (r"False (win|draw) claim", "false result claim", FAULT),
    (r"wins on time|flag fell", "loss on time", FAULT),
    (r"chess program", "a broken connection (the engine died)", FAULT),
    (r"resign", "resignation", FAULT),
    (r"Checkmate|mates", "checkmate", RULE),
    (r"Stalemate", "stalemate", RULE),
    (r"50-move|fifty", "fifty-move rule", RULE),
    (r"repetition", "repetition", RULE),
    (r"[Ii]nsufficient mating material", "insufficient material", RULE),
    (r"Trivial draw", "trivial draw (adjudicated)", RULE),
    (r"long game", f"{LONG_GAME_MOVES} moves (adjudicated draw)", RULE),
]

# Process groups of the Xvfb and xboard instances still running, killed on any way out.
live_groups = set()
live_lock = threading.Lock()
stopping = threading.Event()


def main():
    args = parse_arguments()
    tools, missing = needs.find(*TOOLS, *(["polyglot"] if args.uci else []))
    if missing:
        return needs.missing_status("the GUI match", missing)
    for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(signum, stop_everything)
    os.makedirs(args.out, exist_ok=True)
    for old in os.listdir(args.out):     # the games of an earlier run
        if re.fullmatch(r"game\d+(-replay\d+)?", old):
            shutil.rmtree(os.path.join(args.out, old))
    match = Match(args, tools)
    try:
        with ThreadPoolExecutor(max_workers=args.jobs) as pool:
            played = list(pool.map(match.play, range(1, args.games + 1)))
    finally:
        kill_live_groups()
    return match.report(played)


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--engine", required=True, nargs="+", help="command of the engine under test")
    parser.add_argument("--name", help="its name in the PGN (default: the program's file name)")
    parser.add_argument("--opponent", nargs="+", help="command of the opponent (default: fairymax)")
    parser.add_argument("--out", required=True, help="directory for the PGN, logs and statuses")
    parser.add_argument("--games", type=int, default=2)
    parser.add_argument("--clock", default="0:20", help="each side's time, m:ss")
    parser.add_argument("--increment", type=float, default=0.1, help="seconds added per move")
    parser.add_argument("--jobs", type=int, help="games played at once (default: one per 4 cores)")
    parser.add_argument("--uci", action="store_true", help="the engine speaks UCI, through polyglot")
    args = parser.parse_args()
    # A game keeps about one core busy (the engines take turns), and the GUI wants its share too.
    args.jobs = args.jobs or max(1, min(args.games, len(os.sched_getaffinity(0)) // 4))
    if os.sep in args.engine[0]:
        args.engine[0] = os.path.abspath(args.engine[0])
    args.name = args.name or os.path.basename(args.engine[-1])
    args.out = os.path.abspath(args.out)
    minutes, seconds = args.clock.split(":")
    clock_seconds = 60 * int(minutes) + int(seconds)
    # The clocks bound a game: neither side can use more than its time and increments. The margin
    # covers the start-up and a machine so slow that the GUI itself lags.
    args.game_timeout = START_SECONDS + 2 * 2 * (clock_seconds + args.increment * LONG_GAME_MOVES)
    return args


class Match:
    def __init__(self, args, tools):
        self.args = args
        self.tools = tools
        self.replays_left = REPLAYS
        self.lock = threading.Lock()

    def play(self, number):
        """Plays game `number` (oxel is White in odd games) and, while the opponent spoils it and
        replays are left, plays it again. Returns the reports of every attempt."""
        reports = []
        while not stopping.is_set():
            report = play_game(self.args, self.tools, number, len(reports))
            if stopping.is_set():
                break
            reports.append(report)
            print(report.line(self.args.name), flush=True)
            if report.verdict != "replay":
                return reports
            with self.lock:
                if self.replays_left == 0:
                    return reports
                self.replays_left -= 1
        return reports

    def report(self, played):
        """Prints the match's summary line and returns the exit status."""
        attempts = [report for reports in played for report in reports]
        with open(os.path.join(self.args.out, "match.pgn"), "w") as out:
            for report in attempts:
                out.write(report.pgn + "\n")
        counted = [reports[-1] for reports in played if reports[-1].verdict == "ok"]
        faults = [report for report in attempts if report.verdict == "fault"]
        spoiled = [report for report in attempts if report.verdict == "replay"]
        crashes = sum(1 for report in attempts if report.opponent_crashed)
        wins = sum(1 for report in counted if report.oxel_score == 1)
        draws = sum(1 for report in counted if report.oxel_score == 0.5)
        think = [ms for report in counted for ms in report.think_ms]
        clocks = [report.least_clock for report in counted if report.least_clock is not None]
        parts = [f"{self.args.name} vs {OPPONENT} at {self.args.clock}+{self.args.increment:g}: "
                 f"{len(counted)} of {self.args.games} games counted, +{wins} ={draws} "
                 f"-{len(counted) - wins - draws}"]
        parts += [f"{report.number} {report.oxel_colour[0]} {report.result} {report.ending}"
                  for report in counted]
        if think:
            parts.append(f"{self.args.name}'s moves {statistics.mean(think) / 1000:.2f} s mean, "
                         f"{max(think) / 1000:.2f} s longest")
        if clocks:
            parts.append(f"least clock {min(clocks) / 100:.1f} s")
        parts.append(f"SIGINTs survived {sum(report.sigints for report in attempts)}")
        parts.append(f"{OPPONENT} crashed {crashes} time(s), spoiled {len(spoiled)} game(s)")
        print("; ".join(parts))
        if faults:
            print(f"FAIL: {len(faults)} game(s) with a fault of {self.args.name}'s; "
                  f"logs in {self.args.out}")
            return 1
        if not counted:
            print(f"FAIL: no game ended by the rules; logs in {self.args.out}")
            return 1
        return 0


class GameReport:
    def __init__(self, number, attempt, oxel_white):
        self.number = number
        self.attempt = attempt
        self.oxel_colour = "White" if oxel_white else "Black"
        self.result = "*"
        self.ending = "no game recorded"
        self.moves = 0
        self.oxel_score = None
        self.think_ms = []
        self.least_clock = None      # hundredths of a second, as xboard's "time" gives it
        self.sigints = 0             # SIGINTs that xboard sent oxel and that it survived
        self.opponent_crashed = False
        self.verdict = "ok"          # "ok", "fault" (oxel's) or "replay" (the opponent's)
        self.problems = []
        self.pgn = ""
        self.ending_comment = ""
        self.directory = ""

    def fault(self, text):
        self.verdict = "fault"
        self.problems.append(text)

    def spoiled(self, text):
        if self.verdict == "ok":
            self.verdict = "replay"
        self.problems.append(text)

    def line(self, name):
        attempt = f" (replay {self.attempt})" if self.attempt else ""
        text = (f"game {self.number}{attempt}: {name} {self.oxel_colour}, {self.result} "
                f"{self.ending} after {self.moves} moves")
        if self.problems:
            label = {"ok": "note", "fault": "FAULT", "replay": "replayed"}[self.verdict]
            text += f"; {label}: " + "; ".join(self.problems) + f" (see {self.directory})"
        return text


def play_game(args, tools, number, attempt):
    oxel_white = number % 2 == 1
    report = GameReport(number, attempt, oxel_white)
    directory = os.path.join(args.out, f"game{number}" + (f"-replay{attempt}" if attempt else ""))
    report.directory = directory
    shutil.rmtree(directory, ignore_errors=True)
    os.makedirs(os.path.join(directory, "home"))
    oxel_role, opponent_role = ("first", "second") if oxel_white else ("second", "first")
    opponent = args.opponent or [tools["fairymax"]]
    for role, command in ((oxel_role, args.engine), (opponent_role, opponent)):
        write_launcher(directory, role, command)

    names = {oxel_role: args.name, opponent_role: OPPONENT}
    command = [
        tools["xboard"], "-mg", "1", "-tc", args.clock, "-inc", f"{args.increment:g}",
        "-sgf", "game.pgn", "-debug", "-nameOfDebugFile", "xboard.debug",
        "-xexit", "-xponder", "-autoCallFlag", "true", "-testLegality", "true", "-testClaims", "true",
        "-checkMates", "true", "-materialDraws", "true", "-ruleMoves", "51", "-repeatsToDraw", "3",
        "-adjudicateDrawMoves", str(LONG_GAME_MOVES), "-saveSettingsOnExit", "false",
        "-soundProgram", "/bin/true", "-popupExitMessage", "false", "-animateMoving", "false",
        "-firstDirectory", directory, "-fcp", "./first.sh", "-fn", names["first"],
        "-secondDirectory", directory, "-scp", "./second.sh", "-sn", names["second"],
        # fairymax crashes on "computer".
        f"-{opponent_role}ComputerString", "",
    ]
    if args.uci:
        command += [f"-{oxel_role[0]}UCI", "-adapterCommand",
                    f'{tools["polyglot"]} -noini -ec "%fcp" -ed "%fd"']
    else:
        command += [f"-{oxel_role}ProtocolVersion", "1"]   # oxel answers no "protover"
    stalled = False
    log = open(os.path.join(directory, "xboard.out"), "w")
    with log, Display(tools["Xvfb"], directory) as display:
        env = dict(os.environ, DISPLAY=f":{display}", HOME=os.path.join(directory, "home"))
        xboard = start_group(command, cwd=directory, env=env, stdout=log)
        try:
            xboard.wait(args.game_timeout)
        except subprocess.TimeoutExpired:
            stalled = True
        # The engines end on "quit" or on the GUI's SIGTERM; give their wrappers time to write.
        wait_for_files([os.path.join(directory, f"{role}.status") for role in ("first", "second")],
                       seconds=10)
        stop_group(xboard)
    analyse(report, directory, oxel_role, opponent_role, oxel_white, args.name)
    said = read_text(directory, "xboard.out").strip().splitlines()
    if report.result == "*" and said:
        report.problems.append(f"xboard said {said[-1]!r}")
    if stalled:
        report.fault(f"stall: xboard had not finished the game after {args.game_timeout:.0f} s")
    return report


def write_launcher(directory, role, command):
    """xboard splits an engine's command at blanks; a script in the game's directory keeps the
    paths whole. It execs, so the signals that xboard sends reach the wrapper."""
    path = os.path.join(directory, role + ".sh")
    words = [sys.executable, WRAPPER, os.path.join(directory, role + ".status")] + command
    with open(path, "w") as out:
        out.write("#!/bin/sh\nexec " + " ".join(shlex.quote(word) for word in words) + "\n")
    os.chmod(path, 0o755)


class Display:
    """A private Xvfb server; it chooses a free display number itself and tells it on a pipe."""

    def __init__(self, program, directory):
        self.program = program
        self.log_path = os.path.join(directory, "xvfb.log")

    def __enter__(self):
        read_end, write_end = os.pipe()
        with open(self.log_path, "w") as log:
            self.process = start_group(
                [self.program, "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                 "-nolisten", "tcp"], stdout=log, pass_fds=(write_end,))
        os.close(write_end)
        text = b""
        deadline = time.monotonic() + START_SECONDS
        while not text.endswith(b"\n"):
            left = deadline - time.monotonic()
            ready = left > 0 and select.select([read_end], [], [], left)[0]
            chunk = os.read(read_end, 64) if ready else b""
            if not chunk:
                os.close(read_end)
                stop_group(self.process)
                with open(self.log_path) as log:
                    raise RuntimeError(f"Xvfb did not start: {log.read()[-500:]}")
            text += chunk
        os.close(read_end)
        return int(text)

    def __exit__(self, *_):
        stop_group(self.process)


def start_group(command, **options):
    """Starts `command` as the leader of a new process group, so that it and everything it starts
    can be ended together."""
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stderr=subprocess.STDOUT,
                               start_new_session=True, **options)
    with live_lock:
        live_groups.add(process.pid)
    if stopping.is_set():
        kill_live_groups()
    return process


def stop_group(process):
    """Ends the process group of `process`: SIGTERM, then SIGKILL for whatever is left."""
    for signum, grace in ((signal.SIGTERM, 5), (signal.SIGKILL, 5)):
        try:
            os.killpg(process.pid, signum)
        except ProcessLookupError:
            break
        try:
            process.wait(grace)
        except subprocess.TimeoutExpired:
            pass
        if not group_alive(process.pid):
            break
    with live_lock:
        live_groups.discard(process.pid)


def group_alive(group):
    try:
        os.killpg(group, 0)
        return True
    except ProcessLookupError:
        return False


def kill_live_groups():
    with live_lock:
        groups = list(live_groups)
    for group in groups:
        try:
            os.killpg(group, signal.SIGKILL)
        except ProcessLookupError:
            pass


def stop_everything(signum, _frame):
    stopping.set()
    kill_live_groups()
    sys.exit(128 + signum)


def wait_for_files(paths, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and not stopping.is_set() and \
            not all(os.path.exists(path) for path in paths):
        time.sleep(0.1)


def analyse(report, directory, oxel_role, opponent_role, oxel_white, name):
    """Fills in `report` from the game's PGN, xboard's protocol log and the engines' statuses."""
    oxel_status = read_status(directory, oxel_role)
    opponent_status = read_status(directory, opponent_role)
    read_pgn(report, directory, oxel_white)
    read_protocol_log(report, directory, oxel_role, name)

    oxel_end = process_end(oxel_status)
    if oxel_end:
        report.fault(f"{name} {oxel_end}")
    else:
        report.sigints = oxel_status["signals_passed_on"].get("SIGINT", 0)
    opponent_end = process_end(opponent_status)
    if opponent_end:
        report.opponent_crashed = True
        report.problems.append(f"{OPPONENT} {opponent_end}")

    label, kind = classify(report.result, report.ending_comment)
    report.ending = label
    loser = {0: name, 1: OPPONENT}.get(report.oxel_score)
    if kind == RULE and report.oxel_score is not None:
        return
    if kind == FAULT and loser == name:
        report.fault(f"{name} lost by {label}: {report.ending_comment!r}")
    elif kind == FAULT and loser == OPPONENT:
        # The opponent losing on time or resigning is a result; unless it crashed, and then its
        # clock ran out only because xboard does not notice a dead engine.
        if label not in ("loss on time", "resignation") or opponent_end:
            report.spoiled(f"{OPPONENT} lost by {label}")
    elif kind is None and report.result == "1/2-1/2":
        return      # a draw claim that xboard checked and accepted
    else:
        report.fault(f"the game did not end by the rules: {report.result} {report.ending_comment!r}")


def read_status(directory, role):
    try:
        with open(os.path.join(directory, role + ".status")) as status:
            return json.load(status)
    except (OSError, ValueError):
        return None


def process_end(status):
    """Returns what was wrong with the way an engine's process ended, or None. Normal are exit status
    0 (after "quit" or at the end of input), death by the SIGTERM that xboard sends after "quit", and
    death by SIGPIPE: a write after xboard had closed the pipe, which it does only when it leaves."""
    if status is None:
        return "ended without its end being recorded"
    if "start_error" in status:
        return f"could not be started: {status['start_error']}"
    passed_on = status.get("signals_passed_on", {})
    if status["exit_status"] == 0:
        return None
    if (status["signal"] == "SIGTERM" and passed_on.get("SIGTERM")) or status["signal"] == "SIGPIPE":
        return None
    if status["signal"]:
        sigints = passed_on.get("SIGINT", 0)
        return f"died of {status['signal']} (after {sigints} SIGINTs)"
    return f"exited with status {status['exit_status']}"


def read_pgn(report, directory, oxel_white):
    report.pgn = read_text(directory, "game.pgn")
    tag = re.search(r'^\[Result "([^"]*)"\]', report.pgn, re.M)
    final = re.search(r"\{([^}]*)\}\s*(1-0|0-1|1/2-1/2|\*)\s*$", report.pgn)
    if not tag:
        # xboard saves no game that ended before its first move; its log still tells the result.
        log = read_text(directory, "xboard.debug")
        ends = re.findall(r"^\d+ >\w+\s*: result (\S+) \{(.*)\}$", log, re.M)
        if not ends:
            return
        report.result, report.ending_comment = ends[-1]
    else:
        report.result = tag.group(1)
        report.ending_comment = final.group(1) if final else ""
    numbers = re.findall(r"(\d+)\.", re.sub(r"\{[^}]*\}|\[[^]]*\]", "", report.pgn))
    report.moves = int(numbers[-1]) if numbers else 0
    white_score = {"1-0": 1, "0-1": 0, "1/2-1/2": 0.5}.get(report.result)
    if white_score is not None:
        report.oxel_score = white_score if oxel_white else 1 - white_score


def read_text(directory, name):
    try:
        with open(os.path.join(directory, name), errors="replace") as text:
            return text.read()
    except OSError:
        return ""


LOG_LINE = re.compile(r"^(\d+) ([<>])(first|second)\s*: (.*)$")
MOVE_TEXT = re.compile(r"^[a-h][1-8][a-h][1-8][qrbn]?$")


def read_protocol_log(report, directory, oxel_role, name):
    """From xboard's log: how long oxel took for each move (from the last line xboard sent it to its
    "move" line, in ms), the least time left on its clock (xboard tells it to the opponent with
    "otim", and to oxel with "time" until the plain build refuses that command), and any legal move
    that oxel refused."""
    last_sent = None
    try:
        log = open(os.path.join(directory, "xboard.debug"), errors="replace")
    except OSError:
        return
    with log:
        for text in log:
            line = LOG_LINE.match(text.rstrip("\n"))
            if not line:
                continue
            stamp, direction, role, words = line.groups()
            stamp = int(stamp)
            clock = re.match(r"(time|otim) (-?\d+)$", words)
            if direction == ">" and clock and (clock.group(1) == "time") == (role == oxel_role):
                left = int(clock.group(2))
                if report.least_clock is None or left < report.least_clock:
                    report.least_clock = left
            if role != oxel_role:
                continue
            if direction == ">":
                last_sent = stamp
            elif words.startswith("move ") and last_sent is not None:
                report.think_ms.append(stamp - last_sent)
            elif words.startswith("Illegal move") or (
                    words.startswith("Error") and MOVE_TEXT.match(words.split()[-1])):
                report.fault(f"{name} refused a move: {words!r}")


def classify(result, comment):
    for pattern, label, kind in ENDINGS:
        if re.search(pattern, comment):
            return label, kind
    if result == "*":
        return "unfinished", None
    return comment or "no reason given", None


if __name__ == "__main__":
    sys.exit(main())
