"""Finds the programs a test runs, and turns a missing one into a failure that names its Debian package
(the table setup/needs.txt says which package brings which program), or into a skip when the user set
OXEL_ALLOW_SKIP=1."""
import glob
import os
import shutil

SKIP = 77
TABLE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "setup", "needs.txt")
SEARCH_PATH = os.environ.get("PATH", "") + ":/usr/games:/usr/local/games"


def packages():
    """What shows each package is there (a program, or a file or pattern), mapped to the package."""
    table = {}
    with open(TABLE) as lines:
        for line in lines:
            words = line.split()
            if words and not words[0].startswith("#"):
                table[words[1]] = words[2]
    return table


def find(*programs):
    """Returns the paths of the programs found, by name, and the packages of those missing."""
    package_of = packages()
    found, missing = {}, []
    for program in programs:
        path = shutil.which(program, path=SEARCH_PATH)
        if path:
            found[program] = path
        elif package_of[program] not in missing:
            missing.append(package_of[program])
    return found, missing


def find_file(pattern):
    """Returns the first file that `pattern` (a check of the table) matches, and the package of it
    when none does."""
    matches = sorted(glob.glob(pattern))
    return (matches[0], []) if matches else (None, [packages()[pattern]])


def missing_status(test, missing):
    """Says that `test` cannot run without the packages `missing`; returns the test's exit status."""
    names = " ".join(missing)
    if os.environ.get("OXEL_ALLOW_SKIP", "0") not in ("", "0"):
        print(f"SKIP (OXEL_ALLOW_SKIP is set): {test} needs the Debian package(s) {names}, not installed")
        return SKIP
    print(f"FAIL: {test} needs the Debian package(s) {names}, not installed. Install them with "
          f"./check.sh (or: sudo apt-get install {names}), or set OXEL_ALLOW_SKIP=1 to skip this test.")
    return 1
