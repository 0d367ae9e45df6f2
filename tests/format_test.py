#!/usr/bin/env python3
"""Every C++ file of the tree is laid out as .clang-format says: Debian's clang-format-14 leaves it as
it is. A file it would change fails the test, which shows the change; "make format" makes it.

usage: format_test.py SOURCE_DIR"""
import difflib
import os
import subprocess
import sys

import needs


def cpp_files(source):
    """The C++ files that git knows of or would add (what make format lays out)."""
    listed = subprocess.run(["git", "-C", source, "ls-files", "--cached", "--others", "--exclude-standard",
                             "*.cpp", "*.h"], capture_output=True, text=True, check=True).stdout
    return sorted(set(listed.split()))


def main():
    source = sys.argv[1]
    found, missing = needs.find("clang-format-14")
    if missing:
        return needs.missing_status("the format test", missing)
    files = cpp_files(source)
    assert len(files) > 50, f"only {len(files)} C++ files found under {source}"
    unformatted = []
    for name in files:
        path = os.path.join(source, name)
        if not os.path.exists(path):  # deleted, not yet committed
            continue
        with open(path, encoding="utf-8") as f:
            text = f.read()
        laid_out = subprocess.run([found["clang-format-14"], f"--assume-filename={path}", path],
                                  capture_output=True, text=True, check=True).stdout
        if laid_out != text:
            unformatted.append(name)
            diff = difflib.unified_diff(text.splitlines(True), laid_out.splitlines(True), name, name + " laid out")
            sys.stdout.writelines(list(diff)[:40])
    if unformatted:
        print(f"FAIL: {len(unformatted)} of {len(files)} C++ files are not laid out as .clang-format says: "
              f"{' '.join(unformatted)}. \"make format\" lays them out.")
        return 1
    print(f"ok: {len(files)} C++ files laid out as .clang-format says")
    return 0


if __name__ == "__main__":
    sys.exit(main())
