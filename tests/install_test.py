#!/usr/bin/env python3
"""Installs the build into a fresh prefix with "cmake --install", as a user or a package would, and
checks what lands there: both programs in bin/, found by name on a PATH that holds only that
directory, answering as the programs of the build tree do at the prompt and over UCI; and a manual
page for each in share/man/man6/ that groff reads without a warning and that names its program.

usage: install_test.py CMAKE BUILD_DIR OXEL OXEL_TT"""
import os
import subprocess
import sys
import tempfile

import needs

SESSION = "help\nd\ne2e4\nd\nbye\n"


def run(command, text, env=None):
    return subprocess.run(command, input=text, env=env, capture_output=True, text=True,
                          timeout=60).stdout


def main():
    cmake, build, built = sys.argv[1], sys.argv[2], {"oxel": sys.argv[3], "oxel_tt": sys.argv[4]}
    found, missing = needs.find("groff")
    if missing:
        return needs.missing_status("the install test", missing)
    failures = []
    with tempfile.TemporaryDirectory(prefix="oxel-install-") as prefix:
        install = subprocess.run([cmake, "--install", build, "--prefix", prefix], capture_output=True,
                                 text=True)
        if install.returncode != 0:
            print(install.stdout + install.stderr)
            return 1
        bin_dir = os.path.join(prefix, "bin")
        for name, program in built.items():
            installed = os.path.join(bin_dir, name)
            if not os.access(installed, os.X_OK):
                failures.append(f"{installed} is not there, or not a program")
                continue
            # By name, as a GUI starts it: the shell finds it on PATH.
            by_name = run(["/bin/sh", "-c", f"exec {name}"], SESSION, dict(os.environ, PATH=bin_dir))
            if by_name != run([program], SESSION):
                failures.append(f"{name} from PATH answers differently from {program}")
            if "r n b q k b n r" not in by_name:
                failures.append(f"{name} shows no board:\n{by_name}")
            uci = run([installed], "uci\nquit\n")
            if f"id name {name}\n" not in uci or "uciok" not in uci:
                failures.append(f"{name} does not identify itself over UCI:\n{uci}")

            page = os.path.join(prefix, "share", "man", "man6", name + ".6")
            if not os.path.isfile(page):
                failures.append(f"no manual page {page}")
                continue
            groff = subprocess.run([found["groff"], "-man", "-ww", "-Tutf8", "-P-c", page],
                                   capture_output=True, text=True)
            if groff.returncode != 0 or groff.stderr:
                failures.append(f"groff warns about {page}:\n{groff.stderr}")
            if f"{name.upper()}(6)" not in groff.stdout or f"{name} - " not in groff.stdout:
                failures.append(f"{page} does not read as page {name}(6):\n{groff.stdout[:500]}")
        print("installed:", " ".join(sorted(os.path.relpath(os.path.join(d, f), prefix)
                                            for d, _, files in os.walk(prefix) for f in files)))
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
