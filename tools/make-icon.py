#!/usr/bin/env python3
"""Draws the program's window icon: a bell curve over a rounded square, 256 x 256 RGBA.

Usage: tools/make-icon.py desktop/data/icon.png

Uses only the standard library (zlib, struct), so the icon can be redrawn anywhere. Every pixel is the
average of 4 x 4 samples, which smooths the edges of the square and of the curve.
"""

import math
import struct
import sys
import zlib

SIZE = 256
SAMPLES = 4

MARGIN = 8.0  # transparent border around the rounded square
CORNER = 52.0  # corner radius of the square
TOP = (46, 62, 104)  # background gradient, top to bottom
BOTTOM = (33, 43, 76)
FILL = (255, 143, 177)  # area under the curve
FILL_ALPHA = 0.7
LINE = (255, 255, 255)  # the curve itself
LINE_WIDTH = 9.0
AXIS = (200, 208, 232)  # base line and the mark at the mean
AXIS_WIDTH = 5.0

BASE_Y = 196.0  # base line of the plot
PEAK_HEIGHT = 128.0  # height of the curve's peak above the base line
CENTER_X = 128.0
SPREAD = 34.0  # standard deviation of the curve, in pixels
PLOT_LEFT = 38.0
PLOT_RIGHT = 218.0


def curve_y(x):
    return BASE_Y - PEAK_HEIGHT * math.exp(-0.5 * ((x - CENTER_X) / SPREAD) ** 2)


def inside_rounded_square(x, y):
    lo, hi = MARGIN, SIZE - MARGIN
    if not (lo <= x <= hi and lo <= y <= hi):
        return False
    cx = min(max(x, lo + CORNER), hi - CORNER)
    cy = min(max(y, lo + CORNER), hi - CORNER)
    return (x - cx) ** 2 + (y - cy) ** 2 <= CORNER ** 2


# The curve sampled densely as a polyline, for distances to it.
CURVE = [(PLOT_LEFT + i * (PLOT_RIGHT - PLOT_LEFT) / 400, 0.0) for i in range(401)]
CURVE = [(x, curve_y(x)) for x, _ in CURVE]


def distance_to_curve(x, y):
    # Only the stretch of polyline near x can be close: the curve is a function of x.
    best = float("inf")
    step = (PLOT_RIGHT - PLOT_LEFT) / 400
    i0 = max(0, int((x - LINE_WIDTH - PLOT_LEFT) / step) - 1)
    i1 = min(400, int((x + LINE_WIDTH - PLOT_LEFT) / step) + 2)
    for i in range(i0, i1):
        (ax, ay), (bx, by) = CURVE[i], CURVE[i + 1]
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        best = min(best, math.hypot(x - ax - t * dx, y - ay - t * dy))
    return best


def blend(under, over, alpha):
    return tuple(u + (o - u) * alpha for u, o in zip(under, over))


def sample(x, y):
    """Colour and alpha (0..1 floats) of one sample point."""
    if not inside_rounded_square(x, y):
        return (0.0, 0.0, 0.0), 0.0
    t = (y - MARGIN) / (SIZE - 2 * MARGIN)
    colour = blend(TOP, BOTTOM, t)
    in_plot = PLOT_LEFT <= x <= PLOT_RIGHT
    if in_plot and curve_y(x) <= y <= BASE_Y:
        colour = blend(colour, FILL, FILL_ALPHA)
    if in_plot and abs(y - BASE_Y) <= AXIS_WIDTH / 2:
        colour = AXIS
    if abs(x - CENTER_X) <= AXIS_WIDTH / 4 and curve_y(CENTER_X) <= y <= BASE_Y:
        colour = blend(colour, AXIS, 0.8)
    if PLOT_LEFT - LINE_WIDTH <= x <= PLOT_RIGHT + LINE_WIDTH and distance_to_curve(x, y) <= LINE_WIDTH / 2:
        colour = LINE
    return colour, 1.0


def render():
    rows = []
    n = SAMPLES * SAMPLES
    for py in range(SIZE):
        row = bytearray([0])  # filter type 0 (none) for this scan line
        for px in range(SIZE):
            r = g = b = a = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    (cr, cg, cb), ca = sample(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                    r += cr * ca
                    g += cg * ca
                    b += cb * ca
                    a += ca
            if a > 0:
                # Straight (not premultiplied) alpha, as PNG stores it.
                row += bytes([round(r / a), round(g / a), round(b / a), round(255 * a / n)])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(pixels):
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA, no interlace
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9))
            + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make-icon.py OUTPUT.png")
    with open(sys.argv[1], "wb") as out:
        out.write(png(render()))


if __name__ == "__main__":
    main()
