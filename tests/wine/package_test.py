#!/usr/bin/env python3
"""The zip handed to Windows users: a folder oxel/ with both programs, README.txt, the licence
(LICENSE.txt) and THIRD-PARTY.txt (the notices of the runtime linked into them), nothing else; the
programs need no DLL beside them (they import only DLLs that every Windows has), and the texts have
Windows line ends, so that every editor there shows their lines; every licence that THIRD-PARTY.txt
names has its text under it.
    package_test.py ZIP"""
import os
import struct
import sys
import zipfile

from under_wine import missing_windows_build

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import notices  # noqa: E402

CONTENTS = {"oxel/oxel.exe", "oxel/oxel_tt.exe", "oxel/README.txt", "oxel/LICENSE.txt", "oxel/THIRD-PARTY.txt"}
WINDOWS_DLLS = {"kernel32.dll", "msvcrt.dll", "ucrtbase.dll", "user32.dll", "advapi32.dll", "ntdll.dll"}


def imported_dlls(image):
    """The names of the DLLs in the import table of a 64-bit PE image."""
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    assert image[pe:pe + 4] == b"PE\0\0", "not a PE image"
    sections = struct.unpack_from("<H", image, pe + 6)[0]
    optional_size = struct.unpack_from("<H", image, pe + 20)[0]
    optional = pe + 24
    assert struct.unpack_from("<H", image, optional)[0] == 0x20B, "not a 64-bit image"
    import_rva = struct.unpack_from("<I", image, optional + 120)[0]  # data directory 1: imports
    table = optional + optional_size

    def offset(rva):
        for i in range(sections):
            size, address, _, raw = struct.unpack_from("<IIII", image, table + 40 * i + 8)
            if address <= rva < address + size:
                return rva - address + raw
        raise AssertionError(f"address {rva:#x} in no section")

    names = []
    entry = offset(import_rva)
    while True:
        name_rva = struct.unpack_from("<I", image, entry + 12)[0]
        if name_rva == 0:
            return names
        start = offset(name_rva)
        names.append(image[start:image.index(b"\0", start)].decode())
        entry += 20


def main():
    path = sys.argv[1]
    if not os.path.exists(path):
        sys.exit(missing_windows_build("the package test", [path]))
    with zipfile.ZipFile(path) as z:
        names = set(z.namelist())
        assert names == CONTENTS, f"the zip holds {sorted(names)}, not {sorted(CONTENTS)}"
        for program in ("oxel/oxel.exe", "oxel/oxel_tt.exe"):
            dlls = imported_dlls(z.read(program))
            foreign = [dll for dll in dlls if dll.lower() not in WINDOWS_DLLS]
            assert not foreign, f"{program} needs {foreign} beside it"
            print(f"{program}: imports {', '.join(dlls)}")
        for name in ("oxel/README.txt", "oxel/LICENSE.txt", "oxel/THIRD-PARTY.txt"):
            text = z.read(name)
            assert text.count(b"\n") == text.count(b"\r\n") > 10, f"{name} lacks Windows line ends"
        assert b"MIT License" in z.read("oxel/LICENSE.txt"), "LICENSE.txt is not the licence"
        empty = notices.empty_licences(z.read("oxel/THIRD-PARTY.txt").decode())
        assert not empty, f"THIRD-PARTY.txt names licences without their text: {empty}"
    print("ok")


if __name__ == "__main__":
    main()
