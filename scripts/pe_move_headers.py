#!/usr/bin/env python3
"""Moves the PE headers of a Windows program to file offset 256.

The kernel keeps its 64-bit package end pointer at file offsets 248..255, inside
the DOS part of the file, so the PE signature must start at 256. The linker puts
it earlier (128 for MinGW); this post-link step moves the signature, the file
header, the optional header and the section table up, zeroes what they leave
behind and sets e_lfanew. Nothing else moves: the headers must still fit before
the first section's raw data, and the bytes they move into must be zero.

Usage: pe_move_headers.py PROGRAM.exe [--check]
  --check   only verify that e_lfanew is 256 and bytes 248..255 are zero.
"""

import struct
import sys

TARGET = 256
POINTER_FIELD = (248, 256)


def header_layout(data):
    if data[:2] != b"MZ" or len(data) < 0x40:
        raise ValueError("not an MZ program")
    e_lfanew = struct.unpack_from("<I", data, 0x3C)[0]
    if data[e_lfanew:e_lfanew + 4] != b"PE\0\0":
        raise ValueError("no PE signature at e_lfanew")
    number_of_sections, = struct.unpack_from("<H", data, e_lfanew + 6)
    optional_size, = struct.unpack_from("<H", data, e_lfanew + 20)
    optional = e_lfanew + 24
    magic, = struct.unpack_from("<H", data, optional)
    if magic not in (0x10B, 0x20B):
        raise ValueError("unknown optional header magic")
    size_of_headers, = struct.unpack_from("<I", data, optional + 60)
    sections = optional + optional_size
    end = sections + 40 * number_of_sections
    first_raw = min((struct.unpack_from("<I", data, sections + 40 * i + 20)[0]
                     for i in range(number_of_sections)
                     if struct.unpack_from("<I", data, sections + 40 * i + 16)[0] > 0),
                    default=size_of_headers)
    return e_lfanew, end, min(size_of_headers, first_raw)


def check(data):
    e_lfanew, _, _ = header_layout(data)
    if e_lfanew != TARGET:
        raise ValueError(f"e_lfanew is {e_lfanew}, not {TARGET}")
    if any(data[POINTER_FIELD[0]:POINTER_FIELD[1]]):
        raise ValueError("bytes 248..255 are not zero")


def move(data):
    e_lfanew, end, limit = header_layout(data)
    if e_lfanew == TARGET:
        return data
    if e_lfanew > TARGET:
        raise ValueError(f"PE headers already start after {TARGET} (at {e_lfanew})")
    length = end - e_lfanew
    new_end = TARGET + length
    if new_end > limit:
        raise ValueError(f"moved headers would end at {new_end}, past the header area {limit}")
    if any(data[end:new_end]):
        raise ValueError("the bytes after the section table are in use")
    moved = bytearray(data)
    headers = bytes(data[e_lfanew:end])
    moved[e_lfanew:new_end] = bytes(new_end - e_lfanew)
    moved[TARGET:new_end] = headers
    struct.pack_into("<I", moved, 0x3C, TARGET)
    return bytes(moved)


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    path = argv[1]
    with open(path, "rb") as f:
        data = f.read()
    try:
        if "--check" in argv[2:]:
            check(data)
            print(f"{path}: PE headers at {TARGET}")
            return 0
        moved = move(data)
        check(moved)
    except ValueError as error:
        print(f"{path}: {error}", file=sys.stderr)
        return 1
    if moved != data:
        with open(path, "wb") as f:
            f.write(moved)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
