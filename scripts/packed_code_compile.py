#!/usr/bin/env python3
"""Compiler launcher of the x86_64 Windows size build: functions and constants packed.

Built with -ffunction-sections, every function is a section of its own ".text$NAME"
(".text.unlikely.NAME" for one built for size as rarely run, in a file built for speed),
and the assembler of the x86_64 Windows target aligns each such section, and each
section of constants (".rdata", ".rdata$NAME"), to 16 bytes and pads it to a multiple
of 16 with filler; it offers no option against that. Here the object is compiled to
assembly first, those sections are declared with the alignment digit of the
assembler's section flags set to 0 (",\"x0\"", ",\"dr0\""), and the result is
assembled. Whatever asks for alignment itself (code built for speed, with .p2align; a
table of pointers or a floating-point constant, with .align) still gets it: an
alignment directive raises its section's alignment.

Usage (as CMake's <LANG>_COMPILER_LAUNCHER): packed_code_compile.py COMPILER ARGS...
Commands other than a compile to an object (-c ... -o OBJECT) run unchanged."""

import os
import re
import subprocess
import sys

PACKED_SECTION = re.compile(
    r'^(\t\.section[ \t](?:\.text(?:\$|\.unlikely\.)[^,\n]*,"x|\.rdata(?:\$[^,\n]*)?,"dr))"$',
    re.MULTILINE)


def main(command):
    if "-c" not in command or "-o" not in command:
        return subprocess.call(command)
    output = command.index("-o") + 1
    object_path = command[output]
    assembly = object_path + ".s"
    to_assembly = list(command)
    to_assembly[to_assembly.index("-c")] = "-S"
    to_assembly[output] = assembly
    status = subprocess.call(to_assembly)
    if status != 0:
        return status
    with open(assembly, encoding="utf-8", errors="surrogateescape") as f:
        text = f.read()
    with open(assembly, "w", encoding="utf-8", errors="surrogateescape") as f:
        f.write(PACKED_SECTION.sub(r'\g<1>0"', text))
    status = subprocess.call([command[0], "-c", assembly, "-o", object_path])
    os.remove(assembly)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
