#!/usr/bin/env python3
"""Checks a built stub: PE headers at 256 with bytes 248..255 zero, the expected
machine, the GUI subsystem, an import table that names system DLLs only and, if asked,
a size below a limit.

Usage: check_stub.py STUB.exe [--machine i386|amd64] [--below BYTES] [--print]
  --below   the file must be smaller than BYTES
  --print   also print the size in bytes, the imported DLLs and the sections (name,
            bytes in the file, bytes in memory)."""

import struct
import sys

from pe_move_headers import check

MACHINES = {"i386": 0x14C, "amd64": 0x8664}
GUI_SUBSYSTEM = 2
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "advapi32.dll",
               "shell32.dll", "msvcrt.dll", "ole32.dll", "oleaut32.dll", "version.dll",
               "shlwapi.dll", "comdlg32.dll", "ntdll.dll"}


def sections_of(data):
    """(name, raw size, virtual size) of every section, in file order."""
    e_lfanew, = struct.unpack_from("<I", data, 0x3C)
    _, sections_count = struct.unpack_from("<HH", data, e_lfanew + 4)
    optional_size, = struct.unpack_from("<H", data, e_lfanew + 20)
    table = e_lfanew + 24 + optional_size
    result = []
    for i in range(sections_count):
        name, virtual_size, _, raw_size = struct.unpack_from("<8sIII", data, table + 40 * i)
        result.append((name.rstrip(b"\0").decode("ascii", "replace"), raw_size, virtual_size))
    return result


def imported_dlls(data):
    e_lfanew, = struct.unpack_from("<I", data, 0x3C)
    machine, sections_count = struct.unpack_from("<HH", data, e_lfanew + 4)
    optional_size, = struct.unpack_from("<H", data, e_lfanew + 20)
    optional = e_lfanew + 24
    magic, = struct.unpack_from("<H", data, optional)
    subsystem, = struct.unpack_from("<H", data, optional + 68)
    directories = optional + (96 if magic == 0x10B else 112)
    import_rva, = struct.unpack_from("<I", data, directories + 8)
    sections = [struct.unpack_from("<IIII", data, optional + optional_size + 40 * i + 8)
                for i in range(sections_count)]

    def offset(rva):
        for virtual_size, virtual_address, raw_size, raw_pointer in sections:
            if virtual_address <= rva < virtual_address + max(virtual_size, raw_size):
                return raw_pointer + rva - virtual_address
        raise ValueError(f"RVA {rva:#x} is in no section")

    names = []
    entry = offset(import_rva) if import_rva else None
    while entry is not None:
        name_rva, = struct.unpack_from("<I", data, entry + 12)
        if name_rva == 0:
            break
        start = offset(name_rva)
        names.append(data[start:data.index(b"\0", start)].decode("ascii"))
        entry += 20
    return machine, subsystem, names


def main(argv):
    path = argv[1]
    with open(path, "rb") as f:
        data = f.read()
    check(data)
    machine, subsystem, dlls = imported_dlls(data)
    faults = []
    if "--machine" in argv:
        wanted = MACHINES[argv[argv.index("--machine") + 1]]
        if machine != wanted:
            faults.append(f"machine {machine:#x}, expected {wanted:#x}")
    if "--below" in argv:
        limit = int(argv[argv.index("--below") + 1])
        if len(data) >= limit:
            faults.append(f"{len(data)} bytes, not below {limit}")
    if subsystem != GUI_SUBSYSTEM:
        faults.append(f"subsystem {subsystem}, expected the GUI subsystem")
    foreign = [dll for dll in dlls if dll.lower() not in SYSTEM_DLLS]
    if foreign:
        faults.append("imports non-system DLLs: " + ", ".join(foreign))
    if "--print" in argv:
        print(f"{path}: {len(data)} bytes; imports {', '.join(dlls)}")
        for name, raw_size, virtual_size in sections_of(data):
            print(f"  {name:<8} {raw_size:>7} bytes in the file, {virtual_size:>7} in memory")
    for fault in faults:
        print(f"{path}: {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
