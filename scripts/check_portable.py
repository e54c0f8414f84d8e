#!/usr/bin/env python3
"""Checks the portable-core rule: no file of the core (src/<area>/, outside the
platform folders win/ and posix/) includes a Windows header.

Usage: check_portable.py SRC_DIR"""
import os
import re
import sys

PLATFORM_FOLDERS = {"win", "posix"}
WINDOWS_HEADER = re.compile(
    r'^\s*#\s*include\s*[<"](windows|winbase|winuser|wingdi|winreg|shellapi|shlobj|'
    r'commctrl|richedit|wininet|psapi|tlhelp32|objbase|winsock2?)\.h[>"]', re.I | re.M)


def main(argv):
    source = argv[1] if len(argv) > 1 else "src"
    faults = []
    for folder, subfolders, files in os.walk(source):
        subfolders[:] = [name for name in subfolders if name not in PLATFORM_FOLDERS]
        if os.path.abspath(folder) == os.path.abspath(os.path.join(source, "kernel")):
            continue  # the program's entry is Windows code by nature
        for name in files:
            if name.endswith((".h", ".cpp")):
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    match = WINDOWS_HEADER.search(f.read())
                if match:
                    faults.append(f"{path}: {match.group(0).strip()}")
    for fault in faults:
        print(f"portable core includes a Windows header: {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
