#!/usr/bin/env python3
"""Draws the game's window and desktop icon (three red sevens on the reels)
as a 256x256 PNG: tools/make_icon.py data/icon.png

  make_icon.py PATH [SIZE [BACKGROUND]]

draws it SIZE pixels square instead (each pixel the average of 4x4 samples
of the 256 grid; the web page's icons), on an opaque BACKGROUND colour
("#rrggbb") where one is given."""
import struct
import sys
import zlib

N = 256


def rounded(x, y, x0, y0, x1, y1, r):
    if not (x0 <= x <= x1 and y0 <= y <= y1):
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def seven(x, y, left):
    # A bold seven in a 56x96 cell: the top bar and the slanted stroke.
    u, v = x - left, y - 80
    if 10 <= u <= 46 and 12 <= v <= 28:
        return True
    if 14 <= v <= 86:
        t = (v - 28) / 58.0
        centre = 40 - t * 18
        return abs(u - centre) <= 8
    return False


def colour(x, y):
    clear = (0, 0, 0, 0)
    if not rounded(x, y, 8, 8, 247, 247, 40):
        return clear
    c = (0x2B, 0x0F, 0x3A, 255)
    if rounded(x, y, 24, 64, 231, 191, 18):
        c = (0xF2, 0xB1, 0x34, 255)
    if rounded(x, y, 32, 72, 223, 183, 12):
        c = (0x0C, 0x07, 0x14, 255)
    for left in (40, 100, 160):
        if rounded(x, y, left, 80, left + 55, 175, 8):
            c = (0xD7, 0x26, 0x3D, 255) if seven(x, y, left) else (0xFF, 0xF6, 0xC9, 255)
    # Three gold coins above the reels.
    for cx in (78, 128, 178):
        if (x - cx) ** 2 + (y - 36) ** 2 <= 14 * 14:
            c = (0xFF, 0xD2, 0x3F, 255)
    return c


def sampled(x, y, size, background):
    # The average of 4x4 samples, weighted by their alpha, over the background.
    k = 4
    total = [0.0, 0.0, 0.0, 0.0]
    for i in range(k):
        for j in range(k):
            c = colour((x + (i + 0.5) / k) * N / size, (y + (j + 0.5) / k) * N / size)
            if background and c[3] == 0:
                c = background + (255,)
            a = c[3] / 255.0
            for n in range(3):
                total[n] += c[n] * a
            total[3] += a
    a = total[3]
    if a == 0:
        return (0, 0, 0, 0)
    return tuple(round(v / a) for v in total[:3]) + (round(255 * a / (k * k)),)


def png(path, size=N, background=None):
    if size == N and background is None:
        pixel = colour
    else:
        def pixel(x, y):
            return sampled(x, y, size, background)
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(size)) for y in range(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(rows, 9)))
        f.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    size = int(sys.argv[2]) if len(sys.argv) > 2 else N
    background = tuple(bytes.fromhex(sys.argv[3].lstrip("#"))) if len(sys.argv) > 3 else None
    png(sys.argv[1] if len(sys.argv) > 1 else "data/icon.png", size, background)
