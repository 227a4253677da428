#!/usr/bin/env python3
"""Writes the pictures and the cursor of the sample skin into source/.

The pictures follow simple formulas so that tests can check their pixels
exactly; run again only to change them (the outputs are kept in the tree).
"""
import os
import struct
import subprocess
import sys
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "source")


def png(path, w, h, px):
    raw = b""
    for y in range(h):
        raw += b"\0" + b"".join(bytes(px(x, y)) for x in range(w))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(data)


def dib(w, h, px, bpp, mask):
    stride = ((w * bpp + 31) // 32) * 4
    rows = b""
    for y in range(h - 1, -1, -1):
        row = b""
        for x in range(w):
            r, g, b, a = px(x, y)
            row += bytes([b, g, r] + ([a] if bpp == 32 else []))
        rows += row + b"\0" * (stride - len(row))
    hh = 2 * h if mask else h
    head = struct.pack("<IiiHHIIiiII", 40, w, hh, 1, bpp, 0, 0, 0, 0, 0, 0)
    out = head + rows
    if mask:
        mstride = ((w + 31) // 32) * 4
        for y in range(h - 1, -1, -1):
            m = bytearray(mstride)
            for x in range(w):
                if px(x, y)[3] == 0:
                    m[x >> 3] |= 0x80 >> (x & 7)
            out += bytes(m)
    return out


def bmp(path, w, h, px):
    d = dib(w, h, px, 24, False)
    open(path, "wb").write(b"BM" + struct.pack("<IHHI", 14 + len(d), 0, 0, 54) + d)


def icon(path, kind, w, h, px, hot=(0, 0)):
    d = dib(w, h, px, 32, True)
    a, b = (1, 32) if kind == 1 else hot
    head = struct.pack("<HHH", 0, kind, 1) + struct.pack("<BBBBHHII", w, h, 0, 0, a, b, len(d), 22)
    open(path, "wb").write(head + d)


def gif(path, w, h, palette, idx, transparent):
    out = b"GIF89a" + struct.pack("<HHBBB", w, h, 0xF7, 0, 0)
    pal = palette + [(0, 0, 0)] * (256 - len(palette))
    out += b"".join(bytes(c) for c in pal)
    out += b"\x21\xf9\x04" + bytes([1, 0, 0, transparent, 0])
    out += b"\x2c" + struct.pack("<HHHHB", 0, 0, w, h, 0) + b"\x08"
    # LZW with 9-bit codes only: a clear code before the table would grow.
    codes, bits, nbits, stream = [], 0, 0, bytearray()
    pixels = [idx[y][x] for y in range(h) for x in range(w)]
    for i, p in enumerate(pixels):
        if i % 250 == 0:
            codes.append(256)
        codes.append(p)
    codes.append(257)
    for c in codes:
        bits |= c << nbits
        nbits += 9
        while nbits >= 8:
            stream.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        stream.append(bits & 0xFF)
    for i in range(0, len(stream), 255):
        block = stream[i:i + 255]
        out += bytes([len(block)]) + bytes(block)
    out += b"\x00\x3b"
    open(path, "wb").write(out)


def main():
    os.makedirs(OUT, exist_ok=True)
    # 8 x 8, red and green ramps, the right half half-transparent.
    png(os.path.join(OUT, "ramp.png"), 8, 8, lambda x, y: (x * 32, y * 32, 128, 255 if x < 4 else 128))
    # A 30 x 30 frame for nine-grid drawing: 5 pixels of dark blue around grey.
    png(os.path.join(OUT, "frame.png"), 30, 30,
        lambda x, y: (30, 40, 120, 255) if min(x, y, 29 - x, 29 - y) < 5 else (210, 214, 220, 255))
    bmp(os.path.join(OUT, "panel.bmp"), 16, 12, lambda x, y: (x * 16, y * 16, 200, 255))
    pal = [(255, 0, 255), (20, 120, 220), (250, 200, 30)]
    gif(os.path.join(OUT, "mark.gif"), 8, 8, pal,
        [[0 if (x + y) % 4 == 0 else (1 if x < 4 else 2) for x in range(8)] for y in range(8)], 0)
    icon(os.path.join(OUT, "logo.ico"), 1, 16, 16, lambda x, y: (x * 16, 255 - y * 16, 60, 0 if x == y else 255))
    icon(os.path.join(OUT, "hand.cur"), 2, 32, 32,
         lambda x, y: (0, 0, 0, 255) if abs(x - 5) < 3 and y < 24 else (255, 255, 255, 0), hot=(5, 2))
    # The JPEG: four solid quarters, written by ImageMagick from a PPM.
    w = h = 32
    ppm = b"P6 %d %d 255\n" % (w, h)
    for y in range(h):
        for x in range(w):
            ppm += bytes((230, 40, 40) if x < 16 and y < 16 else (40, 200, 40) if y < 16 else
                         (40, 40, 230) if x < 16 else (240, 240, 240))
    subprocess.run(["convert", "ppm:-", "-quality", "100", os.path.join(OUT, "photo.jpg")], input=ppm, check=True)


if __name__ == "__main__":
    sys.exit(main())
