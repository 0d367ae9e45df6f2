#!/usr/bin/env python3
"""The engine builds on every system from the same sources: outside platform/, which holds what differs
from one system to the next, every file includes only headers of standard C++ (and the tests their
test libraries), and none asks which system it is built on."""
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
FOLDERS = ["position", "eval", "search", "frontend", "bench", "tests"]
# Windows programs of the tests' own, built only by the Windows build.
WINDOWS_ONLY = {os.path.join("tests", "wine", "pipe_relay.cpp")}

STANDARD = set("""
algorithm any array atomic bitset cassert cctype cerrno cfenv cfloat charconv chrono cinttypes climits
clocale cmath codecvt complex condition_variable csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib
cstring ctime cuchar cwchar cwctype deque exception execution filesystem forward_list fstream functional
future initializer_list iomanip ios iosfwd iostream istream iterator limits list locale map memory
memory_resource mutex new numeric optional ostream queue random ratio regex scoped_allocator set
shared_mutex sstream stack stdexcept streambuf string string_view system_error thread tuple type_traits
typeindex typeinfo unordered_map unordered_set utility valarray variant vector
""".split())
TEST_LIBRARIES = {"gtest/gtest.h", "benchmark/benchmark.h"}
SYSTEM_MACROS = re.compile(r"\b(__linux__|__linux|__gnu_linux__|__unix__|__unix|__APPLE__|__MACH__|_WIN32|_WIN64|"
                           r"__MINGW32__|__MINGW64__|_MSC_VER|__CYGWIN__|__EMSCRIPTEN__|__FreeBSD__)\b")
INCLUDE = re.compile(r'^\s*#\s*include\s*<([^>]+)>', re.M)


def sources():
    for folder in FOLDERS:
        for top, _, files in os.walk(os.path.join(ROOT, folder)):
            for name in files:
                path = os.path.relpath(os.path.join(top, name), ROOT)
                if name.endswith((".cpp", ".h")) and path not in WINDOWS_ONLY:
                    yield path


def faults(path):
    text = open(os.path.join(ROOT, path), encoding="utf-8").read()
    allowed = STANDARD | (TEST_LIBRARIES if path.startswith(("tests", "bench")) else set())
    for header in INCLUDE.findall(text):
        if header not in allowed:
            yield f"{path}: #include <{header}> is not standard C++: it belongs in platform/"
    for number, line in enumerate(text.splitlines(), 1):
        macro = SYSTEM_MACROS.search(line)
        if macro:
            yield f"{path}:{number}: {macro.group(1)} asks which system this is: that belongs in platform/"


def main():
    checked = list(sources())
    found = [fault for path in checked for fault in faults(path)]
    for fault in found:
        print(fault)
    if not checked:
        print("no sources found")
        return 1
    print(f"{len(checked)} files, {len(found)} faults")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
