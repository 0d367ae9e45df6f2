#!/usr/bin/env python3
"""Installs the build into a fresh prefix with "cmake --install", as a user or a package would, and
checks what lands there: both programs in bin/, found by name on a PATH that holds only that
directory, answering as the programs of the build tree do at the prompt, and over UCI with their name
and version; a manual page for each in share/man/man6/ that groff reads without a warning, that names
its program and the version and that has an entry for every command at the prompt (those "help"
lists and those it does not) and every UCI option (oxel_tt's page refers to oxel's for them); and for each program the
plugin file by which xboard lists it, touched as it was installed.

usage: install_test.py CMAKE BUILD_DIR VERSION OXEL OXEL_TT"""
import os
import re
import subprocess
import sys
import tempfile
import time

import needs

SESSION = "help\nd\ne2e4\nd\nbye\n"
# The words at the prompt that "help" does not list.
UNLISTED_WORDS = ["eval", "perft", "setboard", "uci", "level", "trace"]
PLUGIN_DIR = os.path.join("share", "games", "plugins", "uci")
PLUGIN_TEMPLATE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "share",
                               "xboard-plugin.eng.in")


def plugin_text(name):
    """xboard's plugin file for `name`: the line of its format, the command that starts the engine (the
    program by name) and the game it plays."""
    with open(PLUGIN_TEMPLATE) as f:
        return f.read().replace("@program@", name)


def run(command, text, env=None):
    return subprocess.run(command, input=text, env=env, capture_output=True, text=True,
                          timeout=60).stdout


def words_of_help(program):
    """The command words that "help" lists: each line "WORD [ARG] - what it does"."""
    listed = run([program], "help\nbye\n").split("oxel> ", 1)[1]
    return [line.split()[0] for line in listed.splitlines() if " - " in line]


def uci_options(program):
    return re.findall(r"^option name (.+?) type ", run([program], "uci\nquit\n"), re.M)


def rendered(groff, page):
    """The page as man shows it, without bold or underlining; and what groff warned about."""
    result = subprocess.run([groff, "-man", "-ww", "-Tutf8", "-P-cbu", page], capture_output=True,
                            text=True)
    return result.stdout, result.stderr if result.returncode == 0 else result.stderr or "groff failed"


def missing_entries(text, words):
    """The words that no entry of the page's lists starts with (an entry's tag is indented 7 columns)."""
    return [word for word in words if not re.search(rf"^ {{7}}{re.escape(word)}(\s|$)", text, re.M)]


def main():
    cmake, build, version = sys.argv[1], sys.argv[2], sys.argv[3]
    built = {"oxel": sys.argv[4], "oxel_tt": sys.argv[5]}
    found, missing = needs.find("groff")
    if missing:
        return needs.missing_status("the install test", missing)
    failures = []
    with tempfile.TemporaryDirectory(prefix="oxel-install-") as prefix:
        started = time.time()
        install = subprocess.run([cmake, "--install", build, "--prefix", prefix], capture_output=True,
                                 text=True)
        if install.returncode != 0:
            print(install.stdout + install.stderr)
            return 1
        bin_dir = os.path.join(prefix, "bin")
        pages = {}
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
            if f"id name {name} {version}\n" not in uci or "uciok" not in uci:
                failures.append(f"{name} does not give its name and version {version} over UCI:\n{uci}")

            plugin = os.path.join(prefix, PLUGIN_DIR, name + ".eng")
            if not os.path.isfile(plugin):
                failures.append(f"no plugin file {plugin}")
            else:
                with open(plugin) as f:
                    text = f.read()
                if text != plugin_text(name) or text.split("\n")[1:3] != [name, "chess"]:
                    failures.append(f"{plugin} does not start {name} by name for chess:\n{text}")
                if os.path.getmtime(plugin) < started - 1:
                    failures.append(f"{plugin} keeps an older time than its installation's: xboard "
                                    "would not add it to a list saved since then")

            page = os.path.join(prefix, "share", "man", "man6", name + ".6")
            if not os.path.isfile(page):
                failures.append(f"no manual page {page}")
                continue
            text, warnings = rendered(found["groff"], page)
            if warnings:
                failures.append(f"groff warns about {page}:\n{warnings}")
            if f"{name.upper()}(6)" not in text or f"{name} - " not in text:
                failures.append(f"{page} does not read as page {name}(6):\n{text[:500]}")
            if not re.search(rf"^oxel {re.escape(version)}\s", text, re.M):
                failures.append(f"{page} does not name version {version} in its footer:\n{text[-300:]}")
            pages[name] = text

        # Every command and option has an entry in oxel's page, to which oxel_tt's refers.
        if len(pages) == 2:
            if "oxel(6)" not in pages["oxel_tt"]:
                failures.append("oxel_tt's page does not refer to oxel(6)")
            for name, program in built.items():
                words = words_of_help(program) + UNLISTED_WORDS + uci_options(program)
                absent = missing_entries(pages["oxel"] + pages[name], words)
                if absent:
                    failures.append(f"the manual pages have no entry for {name}'s {', '.join(absent)}")
        print("installed:", " ".join(sorted(os.path.relpath(os.path.join(d, f), prefix)
                                            for d, _, files in os.walk(prefix) for f in files)))
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
