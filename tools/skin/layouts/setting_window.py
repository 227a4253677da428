#!/usr/bin/env python3
"""Writes the pictures of the settings window and of the report lists' column
header beside this script: the 3-D background preview (painted over by the
program with the chosen gradient) and the header's background. Run again
only to change them (the outputs are kept in the tree)."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def png(name, w, h, px):
    raw = b"".join(b"\0" + b"".join(bytes(px(x, y)) for x in range(w)) for y in range(h))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


# The preview: the default gradient, top (32, 48, 64) to bottom (180, 255, 255).
png("setting3d.png", 96, 64, lambda x, y: mix((32, 48, 64), (180, 255, 255), y / 63))

BORDER = (200, 205, 214)


def header(x, y, w=60, h=22):
    if y == h - 1:
        return BORDER
    if x == w - 1 and 4 <= y <= h - 5:
        return BORDER
    return mix((252, 253, 255), (230, 234, 242), y / (h - 2))


# The header: a light vertical gradient, a divider at the right edge and a
# border along the bottom.
png("headerctrl.png", 60, 22, header)
