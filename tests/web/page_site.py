"""The page's folder, which make web builds, for the page's tests: when it is not there, a test fails
saying so, or, where Emscripten or npm is missing, names the Debian package that brings it (a skip
with OXEL_ALLOW_SKIP=1, as for any missing tool)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import needs  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def missing_status(test, paths):
    """The exit status of `test`, which needs `paths` of the page, or 0 when they are all there."""
    absent = [path for path in paths if not os.path.exists(path)]
    if not absent:
        return 0
    _, tools = needs.find("emcc", "npm")
    if tools:
        return needs.missing_status(test, tools)
    print(f"FAIL: {test} needs {', '.join(absent)}: make web builds it")
    return 1
