#!/usr/bin/env python3
"""OpenBench's contract, met as one of its workers meets it, offline. A worker downloads a commit's
sources as a zip (no .git, no run bits), builds them in the folder that the engine's configuration
names (here the top folder) with "make -j EXE=NAME-<first 8 of the commit> CXX=<compiler>", or CC= when
the compiler's name has no "++", runs "NAME bench" as several processes at once, reads from the last
line up the first node count and speed that its patterns find, and requires every count to be the
test's bench, which it may read from the commit message. So this test:

- zips the current commit with git archive (or, in a tree without .git, the tree's files), extracts
  it as a worker does, and builds it with CXX=g++, CC=gcc, CC=clang and CXX=clang++, each in a fresh
  scratch folder, with exactly those command lines;
- runs each program's bench two and then three at once, parses them with the worker's patterns, and
  requires every count to be the pinned one, every speed above 0 and every run within the worker's
  60 seconds;
- checks that the bench counts what UCI plays: each position's count is that of "go depth" over UCI
  after "ucinewgame" in the same program;
- reads HEAD's commit message as the server does: it must give no bench, or that count (in a tree
  without .git, a message written by the rule stands in for it, and the test says so);
- and checks that the program without arguments is oxel_tt, whose console bench is the specified one,
  and that oxel and oxel_tt themselves ignore their arguments.

usage: openbench_test.py SOURCE_DIR OPENBENCH_NODES CONSOLE_BENCH_NODES OXEL OXEL_TT"""
import concurrent.futures
import hashlib
import io
import os
import re
import subprocess
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import needs  # noqa: E402

ENGINE = "oxel"
# The worker's patterns: a node count and a speed, each read from the last line up.
NODES_PATTERN = r"(\d+\s+nodes)|(nodes\s+\d+)|(nodes searched\s+\d+)"
NPS_PATTERN = r"(\d+\s+nps)|(nps\s+\d+)|(nodes second\s+\d+)"
# The server's pattern for the bench in a commit message: the last match counts.
MESSAGE_PATTERN = r"(?:BENCH|NODES)[ :=]+([0-9,]+)"
BENCH_SECONDS = 60  # the worker's limit for a bench
COMPILERS = ["g++", "gcc", "clang", "clang++"]
# The builds use at most this many processors (make -j starts every compile at once), to share the
# machine as the suite does.
BUILD_CPUS = 4
# A tree without .git: its files are zipped, but not what builds and tests leave in it.
LEFT_OUT = re.compile(r"^(\.git|build.*|node_modules)$")


def parse_bench(output):
    """The node count and the speed as a worker reads them: each line with its punctuation turned
    into blanks, from the last line up, the first match of each pattern."""
    nodes = nps = None
    for line in reversed(output.strip().split("\n")):
        line = re.sub(r"[^a-zA-Z0-9 ]+", " ", line)
        found_nodes = re.search(NODES_PATTERN, line, re.IGNORECASE)
        found_nps = re.search(NPS_PATTERN, line, re.IGNORECASE)
        if nodes is None and found_nodes:
            nodes = int(re.search(r"\d+", found_nodes.group()).group())
        if nps is None and found_nps:
            nps = int(re.search(r"\d+", found_nps.group()).group())
    return nodes, nps


def bench_in_message(message):
    """The bench that the server reads from a commit message, or None."""
    found = re.findall(MESSAGE_PATTERN, message, re.IGNORECASE)
    return int(found[-1].replace(",", "")) if found else None


def git(source, *args):
    return subprocess.run(["git", "-C", source, *args], capture_output=True)


def source_zip(source):
    """The sources as the worker downloads them: a zip with one top folder. Returns the zip, the
    commit's name (8 hex digits) and its message, or None for the message when there is no .git."""
    if git(source, "rev-parse", "--git-dir").returncode == 0:
        sha = git(source, "rev-parse", "HEAD").stdout.decode().strip()
        dirty = git(source, "status", "--porcelain", "--untracked-files=no").stdout.strip()
        print(f"zipping commit {sha[:8]}" + (" (changes not committed are not in it)" if dirty else ""))
        archive = git(source, "archive", "--format=zip", f"--prefix={ENGINE}-{sha}/", "HEAD")
        assert archive.returncode == 0, archive.stderr.decode()
        message = git(source, "log", "-1", "--format=%B").stdout.decode()
        return archive.stdout, sha[:8].upper(), message
    data, digest = io.BytesIO(), hashlib.sha1()
    with zipfile.ZipFile(data, "w", zipfile.ZIP_DEFLATED) as archive:
        for folder, subfolders, files in os.walk(source):
            subfolders[:] = sorted(d for d in subfolders if not LEFT_OUT.match(d)
                                   and not os.path.exists(os.path.join(folder, d, "CMakeCache.txt")))
            for name in sorted(files):
                path = os.path.join(folder, name)
                relative = os.path.relpath(path, source)
                archive.write(path, f"{ENGINE}-tree/{relative}")
                digest.update(relative.encode())
                with open(path, "rb") as f:
                    digest.update(f.read())
    print(f"{source} has no .git: zipping its files")
    return data.getvalue(), digest.hexdigest()[:8].upper(), None


def extract(zipped, into):
    """Extracts as the worker does (zipfile keeps no run bits) and returns the top folder."""
    with zipfile.ZipFile(io.BytesIO(zipped)) as archive:
        archive.extractall(into)
    (top,) = os.listdir(into)
    return os.path.join(into, top)


def build(zipped, name, compiler, scratch):
    """Builds the sources in a scratch folder of their own with the worker's command line; returns the
    program's path."""
    folder = extract(zipped, os.path.join(scratch, compiler))
    assert not any(os.stat(os.path.join(d, f)).st_mode & 0o111
                   for d, _, files in os.walk(folder) for f in files), "an extracted file can be run"
    command = ["make", "-j", f"EXE={name}", f"{'CXX' if '++' in compiler else 'CC'}={compiler}"]
    cpus = sorted(os.sched_getaffinity(0))[:BUILD_CPUS]
    made = subprocess.run(command, cwd=folder, capture_output=True, text=True,
                          preexec_fn=lambda: os.sched_setaffinity(0, cpus))
    assert made.returncode == 0, f"{' '.join(command)} failed:\n{made.stdout[-3000:]}\n{made.stderr[-3000:]}"
    program = os.path.join(folder, name)
    assert os.access(program, os.X_OK), f"{' '.join(command)} made no program {name} in the top folder"
    # Given as CC, the compiler's C++ driver builds, as it does given as CXX.
    driver = compiler if "++" in compiler else compiler.replace("gcc", "g++").replace("clang", "clang++")
    assert re.search(rf"^{re.escape(driver)} .* -o {re.escape(name)}$", made.stdout, re.M), \
        f"{' '.join(command)} did not link with {driver}:\n{made.stdout[-1500:]}"
    print(f"{' '.join(command)}: built")
    return program


def bench_once(program):
    started = time.monotonic()
    run = subprocess.run([f"./{os.path.basename(program)}", "bench"], cwd=os.path.dirname(program),
                         capture_output=True, text=True, timeout=2 * BENCH_SECONDS)
    took = time.monotonic() - started
    assert run.returncode == 0 and took < BENCH_SECONDS, f"{program} bench: status {run.returncode}, {took:.1f} s"
    return run.stdout


def benches_at_once(program, count):
    with concurrent.futures.ThreadPoolExecutor(count) as pool:
        return list(pool.map(bench_once, [program] * count))


def check_benches(program, signature):
    """Two benches at once, then three: every count the signature. Returns one bench's output."""
    outputs = benches_at_once(program, 2) + benches_at_once(program, 3)
    for output in outputs:
        last = output.strip().split("\n")[-1]
        assert re.fullmatch(r"\d+ nodes \d+ nps", last), f"{program} bench: last line {last!r}"
        nodes, nps = parse_bench(output)
        assert nodes == signature and nps and nps > 0, f"{program} bench: {nodes} nodes {nps} nps, pinned {signature}"
    speeds = sorted(parse_bench(output)[1] for output in outputs)
    print(f"  5 benches, 2 and 3 at once: {signature} nodes each, {speeds[0]} to {speeds[-1]} nps")
    return outputs[0]


def check_counts_what_uci_plays(program, output):
    """Each position's line of the bench gives the count of "go depth D" over UCI in a new game."""
    header, *lines = output.strip().split("\n")
    depth = int(re.search(r"to depth (\d+)", header).group(1))
    positions = [re.match(r"position +\d+ of \d+: +(\d+) nodes .* ms  (.*)$", line) for line in lines[:-2]]
    assert positions and all(positions), f"bench lines: {lines[:3]}"
    commands = "uci\n" + "".join(f"ucinewgame\nposition fen {p.group(2)}\ngo depth {depth}\n" for p in positions)
    # No "quit": a quit that arrives during a search ends it, as it ends every search kept before it; the end
    # of input ends the program once every command has run.
    uci = subprocess.run([program], input=commands, capture_output=True, text=True, timeout=120).stdout
    counts = re.findall(rf"^info depth {depth} .* nodes (\d+) ", uci, re.M)
    assert counts == [p.group(1) for p in positions], \
        f"the bench's counts are not those of go depth {depth}: {counts[:5]} against {[p.group(1) for p in positions[:5]]}"
    print(f"  the bench's {len(positions)} positions count as go depth {depth} over UCI counts them")


def check_message(message, count):
    if message is None:
        message = f"A change of the search, with what it measured\n\nBench: {count}\n"
        print("no .git: the commit-message rule is checked on a message written by it")
    found = bench_in_message(message)
    assert found in (None, count), \
        f"the server would read bench {found} from the commit message, the program counts {count}:\n{message}"
    print(f"the commit message gives {'no bench' if found is None else f'the bench, {found}'}")


def main():
    source, signature, console_signature, programs = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4:6]
    found, missing = needs.find(*COMPILERS)
    if missing:
        return needs.missing_status("the OpenBench test", missing)
    zipped, commit, message = source_zip(source)
    name = f"{ENGINE}-{commit}"
    with tempfile.TemporaryDirectory() as scratch:
        for compiler in COMPILERS:
            program = build(zipped, name, compiler, scratch)
            output = check_benches(program, signature)
        check_counts_what_uci_plays(program, output)
        play = subprocess.run([program], input="bench\nuci\nisready\nquit\n", capture_output=True, text=True,
                              timeout=60).stdout
        assert f"\nNodes: {console_signature}\n" in play, f"{name}'s console bench: {play[:600]!r}"
        assert re.search(r"^id name oxel_tt\b", play, re.M) and "readyok\n" in play, f"{name} over UCI: {play!r}"
    check_message(message, signature)

    for program in programs:
        alone = subprocess.run([program], input="bye\n", capture_output=True, text=True, timeout=30)
        given = subprocess.run([program, "bench"], input="bye\n", capture_output=True, text=True, timeout=30)
        assert given.stdout == alone.stdout and given.returncode == alone.returncode == 0, \
            f"{program} bench answered {given.stdout!r}, without arguments {alone.stdout!r}"
    print("oxel and oxel_tt ignore their arguments")
    return 0


if __name__ == "__main__":
    sys.exit(main())
