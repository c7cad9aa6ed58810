#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the game's icon into assets/icons, one PNG a size, the same bytes every run.

A yellow hatchback seen from the side, parked against a red and white kerb under a clear sky, on
a rounded tile. The window shows the 64 pixel one; the Debian package puts each into the desktop's
hicolor theme (icons/hicolor/NxN/apps/curbside.png). Every size is drawn from the same shapes,
supersampled, so the small ones stay sharp without a hand-drawn copy.

    python3 tools/make_icon.py [OUT_DIR]
"""
import sys
from pathlib import Path

from make_textures import png

SIZES = (16, 24, 32, 48, 64, 128, 256)

SKY_TOP = (0x5F, 0xA8, 0xE8)
HORIZON = (0xCF, 0xE6, 0xF7)
ASPHALT = (0x3A, 0x3D, 0x42)
LANE = (0xF2, 0xF2, 0xEE)
HAZARD = (0xE8, 0x54, 0x3A)
PAINT = (0xF5, 0xC5, 0x42)
PAINT_SHADE = (0xD9, 0xA5, 0x2A)
GLASS = (0x2B, 0x3A, 0x4A)
TYRE = (0x2B, 0x2B, 0x2B)
HUB = (0xC9, 0xC6, 0xBD)
LIGHT = (0xFF, 0xF6, 0xD5)

KERB_TOP, ROAD_TOP = 0.64, 0.70
WHEELS = ((0.30, 0.64), (0.71, 0.64))
CAR_DROP = 0.05


def rounded_box(x, y, left, top, right, bottom, radius):
    """Whether (x, y) lies in the box with rounded corners."""
    if not (left <= x <= right and top <= y <= bottom):
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def trapezoid(x, y, top, bottom, top_left, top_right, bottom_left, bottom_right):
    """Whether (x, y) lies between two horizontal edges whose ends slope linearly."""
    if not top <= y <= bottom:
        return False
    t = (y - top) / (bottom - top)
    return top_left + (bottom_left - top_left) * t <= x <= top_right + (bottom_right - top_right) * t


def mix(a, b, t):
    return tuple(p + (q - p) * t for p, q in zip(a, b))


def car(x, y):
    """The car's colour at (x, y), or None off the car, whose tyres stand on the road."""
    y -= CAR_DROP
    for cx, cy in WHEELS:
        d2 = (x - cx) ** 2 + (y - cy) ** 2
        if d2 <= 0.045 ** 2:
            return HUB
        if d2 <= 0.105 ** 2:
            return TYRE
    if rounded_box(x, y, 0.84, 0.45, 0.895, 0.50, 0.012):
        return LIGHT
    if rounded_box(x, y, 0.10, 0.40, 0.90, 0.62, 0.07):
        return PAINT_SHADE if y > 0.55 else PAINT
    if trapezoid(x, y, 0.24, 0.41, 0.30, 0.62, 0.20, 0.78):
        glass = trapezoid(x, y, 0.28, 0.40, 0.32, 0.60, 0.25, 0.72)
        pillar = abs(x - 0.49) < 0.025
        return GLASS if glass and not pillar else PAINT
    return None


def scene(x, y):
    """The icon's colour at (x, y) in 0..1 from the top left, or None outside the tile."""
    if not rounded_box(x, y, 0.02, 0.02, 0.98, 0.98, 0.18):
        return None
    painted = car(x, y)
    if painted:
        return painted
    if y < KERB_TOP:
        return mix(SKY_TOP, HORIZON, y / KERB_TOP)
    if y < ROAD_TOP:
        stripe = int((x + (y - KERB_TOP)) / 0.125) % 2
        return HAZARD if stripe == 0 else LANE
    if 0.84 <= y <= 0.88 and int(x / 0.2) % 2 == 0:
        return LANE
    return ASPHALT


def icon(size):
    """RGBA pixels of the icon `size` pixels square: each pixel the mean of n x n samples."""
    n = 4 if size <= 64 else 2
    out = []
    for py in range(size):
        for px in range(size):
            r = g = b = a = 0.0
            for j in range(n):
                for i in range(n):
                    colour = scene((px + (i + 0.5) / n) / size, (py + (j + 0.5) / n) / size)
                    if colour:
                        r, g, b, a = r + colour[0], g + colour[1], b + colour[2], a + 1
            if a:
                out += [round(r / a), round(g / a), round(b / a), round(255 * a / (n * n))]
            else:
                out += [0, 0, 0, 0]
    return out


def main():
    default = Path(__file__).resolve().parent.parent / "assets" / "icons"
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else default
    out.mkdir(parents=True, exist_ok=True)
    for size in SIZES:
        (out / f"curbside_{size}.png").write_bytes(png(size, size, icon(size)))


if __name__ == "__main__":
    main()
