#!/usr/bin/env python3
"""The Debian package, made as a user makes it ("make deb", into a build folder of its own): it is
named with the version, holds exactly the programs in /usr/games, their compressed manual pages, the
plugin files by which xboard lists them and the documents of /usr/share/doc/oxel (the copyright file
carrying the licence, with the text of every licence it names), and declares the libraries it needs; lintian finds no error in it; and the
programs unpacked from it give their name and version over UCI. Installing it is the bare-machine
run's part (tests/fresh), which needs root.

usage: package_test.py SOURCE_DIR VERSION WORK_DIR"""
import os
import re
import shutil
import subprocess
import sys

import needs
import notices

CONTENTS = {
    "usr/games/oxel", "usr/games/oxel_tt",
    "usr/share/man/man6/oxel.6.gz", "usr/share/man/man6/oxel_tt.6.gz",
    "usr/share/games/plugins/uci/oxel.eng", "usr/share/games/plugins/uci/oxel_tt.eng",
    "usr/share/doc/oxel/copyright", "usr/share/doc/oxel/changelog.gz", "usr/share/doc/oxel/CHANGELOG.md.gz",
}


def main():
    source, version, work = sys.argv[1], sys.argv[2], sys.argv[3]
    found, missing = needs.find("lintian", "dpkg-shlibdeps", "make")
    if missing:
        return needs.missing_status("the package test", missing)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    build = os.path.join(work, "build")
    made = subprocess.run([found["make"], "-C", source, "--no-print-directory", "deb", f"DEB_BUILD={build}"],
                          capture_output=True, text=True)
    if made.returncode != 0:
        print(made.stdout[-3000:] + made.stderr[-3000:])
        return 1
    arch = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True).stdout.strip()
    package = os.path.join(build, f"oxel_{version}_{arch}.deb")
    assert os.path.isfile(package), f"make deb made no {package}:\n{made.stdout[-2000:]}"

    listing = subprocess.run(["dpkg-deb", "-c", package], capture_output=True, text=True, check=True).stdout
    print(listing)
    files = {line.split()[-1].removeprefix("./") for line in listing.splitlines() if line.startswith("-")}
    assert files == CONTENTS, f"the package holds {sorted(files ^ CONTENTS)} more or fewer than it should"
    for line in listing.splitlines():
        mode, owner = line.split()[:2]
        assert owner == "root/root", line
        path = line.split()[-1]
        expected = "drwxr-xr-x" if mode.startswith("d") else "-rwxr-xr-x" if "/games/oxel" in path else "-rw-r--r--"
        assert mode == expected, f"{line}: not {expected}"

    fields = subprocess.run(["dpkg-deb", "-f", package, "Package", "Version", "Depends", "Section"],
                            capture_output=True, text=True, check=True).stdout
    assert fields.splitlines()[:2] == ["Package: oxel", f"Version: {version}"], fields
    assert re.search(r"^Depends: (.*, )?libc6 \(>= [\d.]+\)", fields, re.M), fields  # and what else it links
    assert "Section: games" in fields, fields

    # lintian warns that root runs it; its findings are the lines "X: oxel: tag ...".
    lint = subprocess.run([found["lintian"], "--info", "--display-info", package], capture_output=True, text=True)
    findings = [line for line in lint.stdout.splitlines() if re.match(r"^[EWIPX]: ", line)]
    print("lintian:", *(findings or ["no findings"]), sep="\n  ")
    errors = [line for line in findings if line.startswith("E: ")]
    assert lint.returncode == 0 and not errors, f"lintian finds errors:\n{lint.stdout}{lint.stderr}"

    unpacked = os.path.join(work, "unpacked")
    subprocess.run(["dpkg-deb", "-x", package, unpacked], check=True)
    for name in ("oxel", "oxel_tt"):
        reply = subprocess.run([os.path.join(unpacked, "usr", "games", name)], input="uci\nquit\n",
                               capture_output=True, text=True, timeout=30).stdout
        assert f"\nid name {name} {version}\n" in reply, reply
    with open(os.path.join(unpacked, "usr", "share", "doc", "oxel", "copyright")) as f:
        copyright_text = f.read()
    assert "License: Expat" in copyright_text and "Permission is hereby granted" in copyright_text, copyright_text
    empty = notices.empty_debian_licences(copyright_text)
    assert not empty, f"the copyright file names licences without their text: {empty}\n{copyright_text}"
    print("ok:", os.path.basename(package))
    return 0


if __name__ == "__main__":
    sys.exit(main())
