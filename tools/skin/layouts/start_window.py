#!/usr/bin/env python3
"""Writes the pictures of the login window beside this script: the drop-down
arrow of its boxes and the gear of its brand panel, drawn from shapes with
4 x 4 samples a pixel. Run again only to change them (the outputs are kept
in the tree)."""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = 4


def png(name, w, h, rgb, coverage):
    """An RGBA picture of one colour whose alpha is the shape's coverage."""
    rows = []
    for y in range(h):
        row = b"\0"
        for x in range(w):
            hits = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    if coverage(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES):
                        hits += 1
            row += bytes(rgb) + bytes([round(255 * hits / SAMPLES**2)])
        rows.append(row)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def near_segment(px, py, ax, ay, bx, by, half):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy) <= half


def chevron(x, y):
    # A "v" 10 x 6, strokes 1.6 px wide.
    return near_segment(x, y, 1.5, 1.2, 5.0, 4.8, 0.8) or near_segment(x, y, 5.0, 4.8, 8.5, 1.2, 0.8)


def gear(x, y):
    # Eight teeth round a ring with a hole, 48 x 48.
    dx, dy = x - 24, y - 24
    r = math.hypot(dx, dy)
    if r < 7:
        return False
    if r <= 15:
        return True
    angle = math.atan2(dy, dx) % (2 * math.pi / 8)
    tooth = abs(angle - math.pi / 8) < math.pi / 16
    return tooth and r <= 21


png("login_arrow.png", 10, 6, (34, 38, 46), chevron)
png("login_arrow_disabled.png", 10, 6, (150, 155, 165), chevron)
png("login_gear.png", 48, 48, (255, 255, 255), gear)
