#!/usr/bin/env python3
"""Checks two rules of the source tree:

1. The portable core: no file of the core (src/<area>/, outside the platform folders
   win/ and posix/) includes a Windows header.
2. The layers: an area includes only its own headers and those of the areas below it,
   so that the kernel drives the agent, the package code and the interface, and never
   the other way round (the agent reaches the kernel through agent/win/AgentHost.h,
   extraction through its host interface).

Usage: check_portable.py SRC_DIR"""
import os
import re
import sys

PLATFORM_FOLDERS = {"win", "posix"}
WINDOWS_HEADER = re.compile(
    r'^\s*#\s*include\s*[<"](windows|winbase|winuser|wingdi|winreg|shellapi|shlobj|'
    r'commctrl|richedit|wininet|psapi|tlhelp32|objbase|winsock2?)\.h[>"]', re.I | re.M)
OUR_HEADER = re.compile(r'^\s*#\s*include\s*"([a-z]+)/', re.M)

# What each area may include besides its own headers.
LAYERS = {
    "support": set(),
    "package": {"support"},
    "paths": {"support"},
    "net": {"support"},
    "ui": {"support", "package"},
    "agent": {"support", "package", "paths", "net", "ui"},
    "kernel": {"support", "package", "paths", "net", "ui", "agent"},
}


def portable_faults(source):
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
                    faults.append(f"portable core includes a Windows header: {path}: "
                                  f"{match.group(0).strip()}")
    return faults


def layer_faults(source):
    faults = []
    for area, allowed in LAYERS.items():
        for folder, _, files in os.walk(os.path.join(source, area)):
            for name in files:
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for included in OUR_HEADER.findall(f.read()):
                        if included in LAYERS and included != area and included not in allowed:
                            faults.append(f"{path}: {area} includes {included}/ "
                                          f"(it may include {', '.join(sorted(allowed)) or 'nothing else'})")
    return faults


def main(argv):
    source = argv[1] if len(argv) > 1 else "src"
    faults = portable_faults(source) + layer_faults(source)
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
