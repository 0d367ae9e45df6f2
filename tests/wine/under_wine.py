#!/usr/bin/env python3
"""Runs a test of the Windows programs under Wine:
    under_wine.py EXE_DIR WORK_DIR -- COMMAND...
EXE_DIR holds oxel.exe, oxel_tt.exe and oxel_pipe_relay.exe (make windows builds them). In WORK_DIR it
keeps a Wine prefix, made once (its first start takes seconds; later starts take a fraction of one),
and two launchers for each program, which COMMAND names as the program to test:
    WORK_DIR/relayed/oxel   the program on Windows pipes, as a Windows GUI starts it (through the relay,
                            since Wine cannot look into the pipes that a Unix program hands over)
    WORK_DIR/direct/oxel    the program on the Unix pipes themselves; Wine turns SIGINT into the Ctrl-C
                            of a Windows console program, which only reaches the program this way
Then it runs COMMAND and exits with its status. A missing Wine or program fails the test, naming the
Debian package that brings it, or, with OXEL_ALLOW_SKIP=1 set, reports a skip."""
import fcntl
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import needs  # noqa: E402

PROGRAMS = ("oxel", "oxel_tt")
RELAY = "oxel_pipe_relay.exe"
# Nothing but a console program runs in the prefix: no X display, no debug channels, and no offer to
# install .NET or a browser engine while the prefix is made.
WINE_ENV = {"WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree=;mshtml="}


def find_wine():
    for name in ("wine64", "wine"):
        if shutil.which(name):
            return shutil.which(name)
    return "/usr/lib/wine/wine64" if os.access("/usr/lib/wine/wine64", os.X_OK) else None


def missing_windows_build(test, absent):
    """Says that `test` needs the files `absent` of the Windows build, which make windows builds with
    MinGW-w64; returns the test's exit status."""
    _, compiler = needs.find("x86_64-w64-mingw32-g++-posix")
    if compiler:
        return needs.missing_status(test, compiler)
    print(f"FAIL: {test} needs {', '.join(absent)}: make windows builds them")
    return 1


def windows_path(path):
    """The path as a Windows program sees it: drive Z: is the Unix root in a new prefix."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def write_if_changed(path, text):
    if os.path.exists(path) and open(path).read() == text:
        return
    with open(path + ".new", "w") as f:
        f.write(text)
    os.chmod(path + ".new", 0o755)
    os.replace(path + ".new", path)


def set_up(wine, exe_dir, work):
    prefix = os.path.join(work, "prefix")
    os.makedirs(work, exist_ok=True)
    with open(os.path.join(work, "prefix.lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)  # tests running side by side wait for the one that makes it
        ready = os.path.join(work, "prefix.ready")
        if not os.path.exists(ready):
            print(f"making the Wine prefix {prefix} (once)", file=sys.stderr)
            env = dict(os.environ, WINEPREFIX=prefix, **WINE_ENV)
            env.pop("DISPLAY", None)
            made = subprocess.run([wine, "wineboot"], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE, timeout=300)
            if made.returncode != 0:
                sys.exit(f"wineboot failed with status {made.returncode}: {made.stderr.decode(errors='replace')}")
            open(ready, "w").close()
        settings = f"unset DISPLAY\nexport WINEPREFIX='{prefix}'" + "".join(
            f" {name}='{value}'" for name, value in WINE_ENV.items())
        for program in PROGRAMS:
            exe = os.path.join(exe_dir, program + ".exe")
            for kind, command in (("relayed", f"'{os.path.join(exe_dir, RELAY)}' '{windows_path(exe)}'"),
                                  ("direct", f"'{exe}'")):
                os.makedirs(os.path.join(work, kind), exist_ok=True)
                write_if_changed(os.path.join(work, kind, program),
                                 f"#!/bin/sh\n# {program}.exe under Wine\n{settings}\nexec '{wine}' {command}\n")


def main():
    if len(sys.argv) < 5 or sys.argv[3] != "--":
        sys.exit(__doc__)
    exe_dir, work, command = sys.argv[1], sys.argv[2], sys.argv[4:]
    wine = find_wine()
    test = "the test under Wine"
    if not wine:
        sys.exit(needs.missing_status(test, ["wine64"]))
    absent = [os.path.join(exe_dir, name) for name in [p + ".exe" for p in PROGRAMS] + [RELAY]
              if not os.path.exists(os.path.join(exe_dir, name))]
    if absent:
        sys.exit(missing_windows_build(test, absent))
    set_up(wine, exe_dir, work)
    sys.stdout.flush()
    os.execvp(command[0], command)


if __name__ == "__main__":
    main()
