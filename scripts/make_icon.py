#!/usr/bin/env python3
"""Draws the kernel's program icon, a 32x32 picture in 16 colours (a box with a
downward arrow), and writes it as an .ico file: make_icon.py OUT.ico"""
import struct
import sys

SIZE = 32
# Palette entries (blue, green, red, reserved).
PALETTE = [(0, 0, 0), (128, 64, 0), (0, 160, 255), (176, 72, 16)] + [(0, 0, 0)] * 12


def pixel(x, y):
    """Colour index at (x, y), y counted from the top; None for transparent."""
    if 4 <= x < 28 and 16 <= y < 28:            # the box
        return 1 if x in (4, 27) or y in (16, 27) else 2
    if 13 <= x < 19 and 2 <= y < 12:            # arrow shaft
        return 3
    if 12 <= y < 16 and abs(x - 15.5) < 16 - y:  # arrow head
        return 3
    return None


def icon_bytes():
    rows_colour, rows_mask = [], []
    for y in reversed(range(SIZE)):  # bottom-up rows
        colour = bytearray()
        mask_bits = 0
        for x in range(0, SIZE, 2):
            a, b = pixel(x, y), pixel(x + 1, y)
            colour.append(((a or 0) << 4) | (b or 0))
        for x in range(SIZE):
            mask_bits = (mask_bits << 1) | (1 if pixel(x, y) is None else 0)
        rows_colour.append(bytes(colour))
        rows_mask.append(mask_bits.to_bytes(4, "big"))
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(struct.pack("BBBB", b, g, r, 0) for b, g, r in PALETTE)
    image = header + palette + b"".join(rows_colour) + b"".join(rows_mask)
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack(
        "<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + image


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as f:
        f.write(icon_bytes())
