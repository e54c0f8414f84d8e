#!/usr/bin/env python3
"""Checks a built stub: PE headers at 256 with bytes 248..255 zero, the expected
machine, the GUI subsystem, an import table that names only DLLs that the system loader
protects (any other would be looked for in the setup file's folder before the kernel's
first instruction), the application manifest (with room after its execution level for
every level that stubpack may write) and, if asked, a size below a limit.

Usage: check_stub.py STUB.exe [--machine i386|amd64] [--below BYTES] [--program] [--print]
  --below   the file must be smaller than BYTES
  --program a program that never carries a package (the setup engine): its PE headers
            stay where the linker put them
  --print   also print the size in bytes, the imported DLLs and the sections (name,
            bytes in the file, bytes in memory)."""

import re
import struct
import sys
import xml.etree.ElementTree as ElementTree

from pe_move_headers import check

MACHINES = {"i386": 0x14C, "amd64": 0x8664}
GUI_SUBSYSTEM = 2
# Known DLLs on every system from Windows XP to 11, which the loader takes from the system
# only (with what they import: msvcrt), and ntdll, which every process has first. The
# other system DLLs the kernel loads at run time, from the system folder.
PROTECTED_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "shell32.dll",
                  "ole32.dll", "oleaut32.dll", "comdlg32.dll", "msvcrt.dll", "ntdll.dll"}

RT_MANIFEST = 24
PROCESS_MANIFEST = 1
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
WINDOWS_SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
# stubpack writes a setup file's level over the kernel's in the same bytes: the level
# comes last in its tag, with blanks after it up to the length of the longest one.
LEVEL_FIELD = re.compile(rb'\slevel="([A-Za-z]*)"( *)/>')
LEVEL_ROOM = len('level="requireAdministrator"')
SUPPORTED_OS = {"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "7",
                "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "8",
                "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "8.1",
                "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "10 and 11"}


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


def pe_layout(data):
    """(optional header offset, its size, its magic, the section table as (virtual size,
    virtual address, raw size, raw pointer))."""
    e_lfanew, = struct.unpack_from("<I", data, 0x3C)
    _, sections_count = struct.unpack_from("<HH", data, e_lfanew + 4)
    optional_size, = struct.unpack_from("<H", data, e_lfanew + 20)
    optional = e_lfanew + 24
    magic, = struct.unpack_from("<H", data, optional)
    sections = [struct.unpack_from("<IIII", data, optional + optional_size + 40 * i + 8)
                for i in range(sections_count)]
    return optional, magic, sections


def file_offset(sections, rva):
    for virtual_size, virtual_address, raw_size, raw_pointer in sections:
        if virtual_address <= rva < virtual_address + max(virtual_size, raw_size):
            return raw_pointer + rva - virtual_address
    raise ValueError(f"RVA {rva:#x} is in no section")


def resource(data, type_id, name_id):
    """The bytes of the resource `type_id`/`name_id` (its first language), or None."""
    optional, magic, sections = pe_layout(data)
    directories = optional + (96 if magic == 0x10B else 112)
    rsrc_rva, _ = struct.unpack_from("<II", data, directories + 2 * 8)
    if not rsrc_rva:
        return None
    root = file_offset(sections, rsrc_rva)

    def entries(directory):
        named, ids = struct.unpack_from("<HH", data, root + directory + 12)
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", data, root + directory + 16 + 8 * i)
            yield name, target

    def subdirectory(directory, wanted):
        for name, target in entries(directory):
            if name == wanted and target & 0x80000000:
                return target & 0x7FFFFFFF
        return None

    names = subdirectory(0, type_id)
    languages = subdirectory(names, name_id) if names is not None else None
    if languages is None:
        return None
    for _, target in entries(languages):
        if not target & 0x80000000:
            data_rva, size = struct.unpack_from("<II", data, root + target)
            start = file_offset(sections, data_rva)
            return data[start:start + size]
    return None


def execution_levels(manifest):
    """The level of every requestedExecutionLevel tag of a manifest (bytes of XML)."""
    return [element.get("level") for element in ElementTree.fromstring(manifest).iter()
            if element.tag.endswith("}requestedExecutionLevel")]


def manifest_faults(manifest):
    """What the kernel's manifest lacks (a list of texts) and a summary of it."""
    if manifest is None:
        return ["no application manifest (resource 24/1)"], ""
    try:
        root = ElementTree.fromstring(manifest)
    except ElementTree.ParseError as error:
        return [f"the manifest is not XML: {error}"], ""
    faults = []
    controls = [identity for identity in root.iter(ASM_V1 + "assemblyIdentity")
                if identity.get("name") == "Microsoft.Windows.Common-Controls"]
    # The kernel loads Common Controls by name, trusting the side-by-side store.
    if not any(identity.get("version") == "6.0.0.0"
               and identity.get("publicKeyToken") == "6595b64144ccf1df" for identity in controls):
        faults.append("the manifest does not name Common Controls 6")
    levels = execution_levels(manifest)
    if levels != ["asInvoker"]:
        faults.append(f"execution level {levels}, expected asInvoker")
    fields = LEVEL_FIELD.findall(manifest)
    if len(fields) != 1 or len(b'level=""') + sum(map(len, fields[0])) < LEVEL_ROOM:
        faults.append("the manifest leaves no room for every level after its level")
    systems = {element.get("Id") for element in root.iter(COMPATIBILITY + "supportedOS")}
    missing = [name for guid, name in SUPPORTED_OS.items() if guid not in systems]
    if missing:
        faults.append("the manifest does not name Windows " + ", ".join(missing))
    long_paths = [element.text for element in root.iter(WINDOWS_SETTINGS_2016 + "longPathAware")]
    if long_paths != ["true"]:
        faults.append("the manifest is not long-path aware")
    summary = (f"manifest {len(manifest)} bytes: Common Controls 6, {', '.join(levels)}, "
               f"Windows {', '.join(SUPPORTED_OS[g] for g in SUPPORTED_OS if g in systems)}, "
               f"long paths")
    return faults, summary


def imported_dlls(data):
    e_lfanew, = struct.unpack_from("<I", data, 0x3C)
    machine, = struct.unpack_from("<H", data, e_lfanew + 4)
    optional, magic, sections = pe_layout(data)
    subsystem, = struct.unpack_from("<H", data, optional + 68)
    directories = optional + (96 if magic == 0x10B else 112)
    import_rva, = struct.unpack_from("<I", data, directories + 8)
    names = []
    entry = file_offset(sections, import_rva) if import_rva else None
    while entry is not None:
        name_rva, = struct.unpack_from("<I", data, entry + 12)
        if name_rva == 0:
            break
        start = file_offset(sections, name_rva)
        names.append(data[start:data.index(b"\0", start)].decode("ascii"))
        entry += 20
    return machine, subsystem, names


def main(argv):
    path = argv[1]
    with open(path, "rb") as f:
        data = f.read()
    if "--program" not in argv:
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
    foreign = [dll for dll in dlls if dll.lower() not in PROTECTED_DLLS]
    if foreign:
        faults.append("imports DLLs that the loader does not protect: " + ", ".join(foreign))
    manifest_problems, manifest_summary = manifest_faults(
        resource(data, RT_MANIFEST, PROCESS_MANIFEST))
    faults += manifest_problems
    if "--print" in argv:
        print(f"{path}: {len(data)} bytes; imports {', '.join(dlls)}")
        print(f"  {manifest_summary}")
        for name, raw_size, virtual_size in sections_of(data):
            print(f"  {name:<8} {raw_size:>7} bytes in the file, {virtual_size:>7} in memory")
    for fault in faults:
        print(f"{path}: {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
