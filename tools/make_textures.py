#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the game's textures into assets/textures, the same bytes every run.

The surface textures are light grey detail maps that the renderer multiplies
with each material's colour, so one asphalt or facade serves every paint:
asphalt grain, pavement slabs, grass, and a building bay (one window of one
storey). Each tiles seamlessly. The interface pictures (the guide arrow, the
splash art) carry their own colours and alpha.

    python3 tools/make_textures.py [OUT_DIR]
"""
import math
import struct
import sys
import zlib
from pathlib import Path


def png(width, height, pixels):
    """PNG bytes of RGBA pixels (a flat list of 0..255 ints, top row first)."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)  # no filter
        raw.extend(pixels[y * width * 4:(y + 1) * width * 4])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def hash01(x, y, seed):
    """A fixed pseudo-random value in [0, 1) for a lattice point."""
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFFFF) / float(1 << 24)


def value_noise(x, y, cells, seed, size):
    """Smooth noise that wraps every `size` pixels; `cells` lattice cells across."""
    fx, fy = x * cells / size, y * cells / size
    x0, y0 = int(math.floor(fx)), int(math.floor(fy))
    tx, ty = fx - x0, fy - y0
    tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)

    def at(i, j):
        return hash01(i % cells, j % cells, seed)

    top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx
    bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx
    return top + (bottom - top) * ty


def clamp_byte(v):
    return max(0, min(255, int(round(v * 255))))


def grey_map(size, shade):
    """A size x size texture from shade(x, y) -> brightness, or (r, g, b) in 0..1."""
    out = []
    for y in range(size):
        for x in range(size):
            s = shade(x, y)
            r, g, b = (s, s, s) if isinstance(s, float) else s
            out += [clamp_byte(r), clamp_byte(g), clamp_byte(b), 255]
    return out


def asphalt(size=128):
    def shade(x, y):
        patches = value_noise(x, y, 4, 11, size) * 0.06 + value_noise(x, y, 16, 12, size) * 0.04
        grain = hash01(x, y, 13)
        fleck = 0.08 if grain > 0.97 else (-0.05 if grain < 0.03 else 0.0)
        return 0.9 + patches + fleck
    return size, size, grey_map(size, shade)


def pavement(size=128, slabs=4):
    """Slabs a quarter of the tile across, with darker joints."""
    step = size // slabs

    def shade(x, y):
        joint = x % step in (0, 1) or y % step in (0, 1)
        slab = hash01(x // step, y // step, 21) * 0.06
        grain = value_noise(x, y, 32, 22, size) * 0.05
        return (0.72 if joint else 0.92 + slab) + grain
    return size, size, grey_map(size, shade)


def grass(size=128):
    def shade(x, y):
        broad = value_noise(x, y, 4, 31, size) * 0.12
        fine = value_noise(x, y, 32, 32, size) * 0.08
        blade = 0.06 if hash01(x, y, 33) > 0.9 else 0.0
        v = 0.84 + broad + fine + blade
        return (v * 0.97, v, v * 0.94)
    return size, size, grey_map(size, shade)


def facade(size=128):
    """One storey of one bay: wall, a window with a frame and a sill."""
    x0, x1 = int(size * 0.2), int(size * 0.8)
    y0, y1 = int(size * 0.18), int(size * 0.7)  # from the top: a lintel above, a parapet below
    frame = 3

    def shade(x, y):
        wall = 0.95 + value_noise(x, y, 8, 41, size) * 0.04
        if y1 <= y < y1 + 5 and x0 - 4 <= x < x1 + 4:
            return 0.78  # sill
        if x0 <= x < x1 and y0 <= y < y1:
            if x < x0 + frame or x >= x1 - frame or y < y0 + frame or y >= y1 - frame or abs(x - size // 2) < 2:
                return 0.88  # frame and mullion
            # Glass: dark blue, a sky reflection towards the top.
            t = (y - y0) / float(y1 - y0)
            return (0.16 + 0.14 * (1 - t), 0.22 + 0.16 * (1 - t), 0.32 + 0.18 * (1 - t))
        if y >= size - 2:
            return 0.8  # the floor line between storeys
        return wall
    return size, size, grey_map(size, shade)


def arrow(size=128):
    """A white arrow pointing up, its edges smoothed by 4x4 supersampling."""
    def inside(px, py):
        # y from the top: a head over the upper half, a shaft below it.
        cx = size / 2.0
        if py < size * 0.52:
            half = (py - size * 0.02) * 0.95
            return py >= size * 0.02 and abs(px - cx) <= half
        return abs(px - cx) <= size * 0.2 and py <= size * 0.98

    out = []
    for y in range(size):
        for x in range(size):
            hits = sum(inside(x + (i + 0.5) / 4, y + (j + 0.5) / 4) for i in range(4) for j in range(4))
            out += [255, 255, 255, clamp_byte(hits / 16.0)]
    return size, size, out


TEXTURES = {"asphalt": asphalt, "pavement": pavement, "grass": grass, "facade": facade, "arrow": arrow}


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets" / "textures"
    out.mkdir(parents=True, exist_ok=True)
    for name, make in TEXTURES.items():
        w, h, pixels = make()
        (out / (name + ".png")).write_bytes(png(w, h, pixels))


if __name__ == "__main__":
    main()
