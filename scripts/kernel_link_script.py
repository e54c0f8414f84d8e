#!/usr/bin/env python3
"""Writes the kernel's linker script: the linker's own script with two changes.

1. The import tables go into the constants (.rdata), as other Windows linkers place
   them, instead of a section of their own. Every section is padded to a whole file
   block of 512 bytes, so a section less saves half a block on average. The loader
   finds the tables through the header's directories alone: it makes the import
   address table writable while it fills it in (the header names it), as it does for
   any program linked that way. The linker takes the import directory from the
   section named .idata, or from the symbols .idata$2 (the descriptors), .idata$4
   (their end), .idata$5 and .idata$6 (the address table); with no such section the
   script defines those symbols, as addresses relative to the image base, which is
   what the linker writes into the header from them.
2. No unwind tables. The kernel's own code is built without them and links no
   unwinder; what is left comes with a few prebuilt runtime objects (libgcc's 64-bit
   division, MinGW's strnlen, ...): the DWARF tables of i686 and, on x86_64, the
   function table (.pdata) with its unwind data (.xdata), which would cover those few
   functions only. Each of them costs a section of the file.

Usage: kernel_link_script.py LINKER OUTPUT
"""

import re
import subprocess
import sys

DISCARDED = """  /DISCARD/ : {
    *(.eh_frame) *(.eh_frame.*)
    *(.pdata) *(.pdata$*) *(.pdata.*) *(.xdata) *(.xdata$*) *(.xdata.*)
  }
"""


def output_section(script, name):
    """The match of output section `name`'s statement; group 1 is its body."""
    pattern = r"^  %s BLOCK\(__section_alignment__\) :\n  \{\n(.*?)^  \}\n" % re.escape(name)
    found = re.search(pattern, script, re.S | re.M)
    if not found:
        raise SystemExit(f"the linker's script has no {name} section of the known form")
    return found


def kernel_script(default_script, image_base):
    imports = output_section(default_script, ".idata")
    script = default_script[:imports.start()] + default_script[imports.end():]
    tables = imports.group(1)
    for part in ("2", "4", "5", "6"):
        marker = r"^(\s*)((KEEP \()?SORT\(\*\)\(\.idata\$%s\))" % part
        tables, count = re.subn(
            marker, r'\1".idata$%s" = ABSOLUTE(.) - %s;\n\1\2' % (part, image_base),
            tables, count=1, flags=re.M)
        if count != 1:
            raise SystemExit(f"the import tables have no .idata${part} part")

    constants = output_section(script, ".rdata")
    body = constants.group(1)
    # Before the runtime's pseudo-relocation list, which the symbols after the section
    # expect at its end.
    anchor = body.find("    . = ALIGN(4);\n    __rt_psrelocs_start")
    if anchor < 0:
        raise SystemExit("the .rdata section has no pseudo-relocation list")
    body = body[:anchor] + "    . = ALIGN(4);\n" + tables + body[anchor:]
    script = script[:constants.start(1)] + body + script[constants.end(1):]
    return script.replace("SECTIONS\n{\n", "SECTIONS\n{\n" + DISCARDED, 1)


def main():
    linker, output = sys.argv[1:3]
    verbose = subprocess.run([linker, "--verbose"], capture_output=True, text=True,
                             check=True).stdout
    default_script = re.search(r"^={10,}\n(.*?)^={10,}", verbose, re.S | re.M).group(1)
    # The image base's symbol carries the target's C prefix (an underscore on i686).
    image_base = re.search(r"\b(_*image_base__)\b", default_script)
    image_base = image_base.group(1) if image_base else "__image_base__"
    with open(output, "w") as script:
        script.write(kernel_script(default_script, image_base))


if __name__ == "__main__":
    main()
