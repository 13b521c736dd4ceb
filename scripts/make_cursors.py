#!/usr/bin/env python3
"""Draws the three 32 x 32 cursor images into resources/cursors (straight-alpha RGBA PNG files).

Run from anywhere: python3 scripts/make_cursors.py. The images are committed; the program reads
them from its compiled-in resources, with the hot spots kept in src/screen/MyCursors.cpp.
"""
import math
import os
import struct
import zlib

SIZE = 32
TRANSPARENT = (0, 0, 0, 0)
BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)


def blank():
    return [[TRANSPARENT] * SIZE for _ in range(SIZE)]


def write_png(path, pixels):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def blended_crosshair():
    """Grey-shaded arms around the hot spot (7, 7) over a faint black drop shadow."""
    img = blank()
    # Left and top arms from the outer end inward; right and bottom arms from the centre outward.
    inward = [25, 90, 145, 188, 225]
    outward = [198, 157, 104, 41, 1]
    arms = {}
    for k in range(5):
        arms[(1 + k, 7)] = inward[k]   # left, x 1..5
        arms[(7, 1 + k)] = inward[k]   # top, y 1..5
        arms[(9 + k, 7)] = outward[k]  # right, x 9..13
        arms[(7, 9 + k)] = outward[k]  # bottom, y 9..13

    # Shadow: the arms moved one pixel down and right, spread by a 7 x 7 Gaussian, so that it
    # reaches two pixels above and left of the arms and four below and right of them.
    radius, sigma, offset = 3, 1.3, 1
    weight = {(dx, dy): math.exp(-(dx * dx + dy * dy) / (2 * sigma * sigma))
              for dx in range(-radius, radius + 1) for dy in range(-radius, radius + 1)}
    spread = [[0.0] * SIZE for _ in range(SIZE)]
    for (ax, ay) in arms:
        for (dx, dy), w in weight.items():
            x, y = ax + offset + dx, ay + offset + dy
            if 0 <= x < SIZE and 0 <= y < SIZE:
                spread[y][x] += w
    peak = max(max(row) for row in spread)
    for y in range(SIZE):
        for x in range(SIZE):
            if spread[y][x] > 0:
                img[y][x] = (0, 0, 0, max(1, math.ceil(19 * spread[y][x] / peak - 1e-9)))

    # The centre and its four neighbours stay open, so the picked pixel is seen.
    for (x, y) in [(7, 7), (6, 7), (8, 7), (7, 6), (7, 8)]:
        img[y][x] = (0, 0, 0, 1)
    for (x, y), g in arms.items():
        img[y][x] = (g, g, g, 255)
    return img


def round_selector():
    """A ring 15 pixels across centred on (7, 7): black outside, white just inside it."""
    img = blank()
    for y in range(15):
        for x in range(15):
            d = math.hypot(x - 7, y - 7)
            if 6.5 <= d < 7.5:
                img[y][x] = BLACK
            elif 5.5 <= d < 6.5:
                img[y][x] = WHITE
    return img


def dist_to_segment(px, py, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy)))
    return math.hypot(px - (ax + t * vx), py - (ay + t * vy))


def color_picker():
    """An eyedropper from its tip on (1, 15) up to its bulb at the top right."""
    img = blank()
    for y in range(SIZE):
        for x in range(SIZE):
            # Tube from the tip up to the collar: black outline, white core.
            d = dist_to_segment(x, y, 2, 14, 10, 6)
            if d <= 0.75:
                img[y][x] = WHITE
            elif d <= 1.6:
                img[y][x] = BLACK
            # Collar across the tube below the bulb.
            if dist_to_segment(x, y, 8, 4, 12, 8) <= 0.75:
                img[y][x] = BLACK
            # Bulb, filled, about x 11..15 and y 0..4.
            if math.hypot(x - 13, y - 2) <= 2.5:
                img[y][x] = BLACK
    img[15][1] = BLACK  # the tip, on the hot spot
    return img


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "cursors")
    os.makedirs(out, exist_ok=True)
    write_png(os.path.join(out, "blendedcrosshair.png"), blended_crosshair())
    write_png(os.path.join(out, "roundselector.png"), round_selector())
    write_png(os.path.join(out, "colorpicker.png"), color_picker())


if __name__ == "__main__":
    main()
