#!/usr/bin/env python3
"""Writes the level-complete picture, Assets/Game/Resources/UI/LevelComplete.png (512 x 256 RGBA).

A rounded banner with a big check mark on a round badge, stars either side and confetti, drawn
without text so that no font is needed. Shapes are signed distance functions (negative inside, in
pixels); a pixel's coverage is clamp(0.5 - distance, 0, 1), which anti-aliases every edge. Layers
are composited back to front with the "over" operator on straight alpha. Standard library only:
the PNG is written with zlib and struct.

Usage: tools/level_complete_png.py [OUTPUT]   (default: the asset path above, from the repository root)
"""

import math
import os
import random
import struct
import sys
import zlib

WIDTH, HEIGHT = 512, 256
DEFAULT_OUTPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Assets", "Game", "Resources", "UI",
                              "LevelComplete.png")


def clamp01(v):
    return 0.0 if v < 0.0 else 1.0 if v > 1.0 else v


def rounded_rect(cx, cy, hx, hy, radius):
    def sdf(x, y):
        qx = abs(x - cx) - (hx - radius)
        qy = abs(y - cy) - (hy - radius)
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius
    return sdf, (cx - hx, cy - hy, cx + hx, cy + hy)


def circle(cx, cy, r):
    return (lambda x, y: math.hypot(x - cx, y - cy) - r), (cx - r, cy - r, cx + r, cy + r)


def segment_distance(x, y, ax, ay, bx, by):
    px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
    t = clamp01((px * dx + py * dy) / (dx * dx + dy * dy))
    return math.hypot(px - dx * t, py - dy * t)


def polyline(points, half_width):
    """A stroke along the points with round joins and caps."""
    def sdf(x, y):
        return min(segment_distance(x, y, *points[i], *points[i + 1]) for i in range(len(points) - 1)) - half_width
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return sdf, (min(xs) - half_width, min(ys) - half_width, max(xs) + half_width, max(ys) + half_width)


def polygon(points):
    """Distance to the nearest edge, negative inside (even-odd crossing test)."""
    n = len(points)

    def sdf(x, y):
        d = float("inf")
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            d = min(d, segment_distance(x, y, ax, ay, bx, by))
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                inside = not inside
        return -d if inside else d
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return sdf, (min(xs), min(ys), max(xs), max(ys))


def star(cx, cy, outer, inner, turn=0.0):
    """A five-pointed star, one point up (image y runs down)."""
    points = []
    for k in range(10):
        angle = -math.pi / 2 + turn + k * math.pi / 5
        r = outer if k % 2 == 0 else inner
        points.append((cx + r * math.cos(angle), cy + r * math.sin(angle)))
    return polygon(points)


def grown(shape, amount):
    sdf, (x0, y0, x1, y1) = shape
    return (lambda x, y: sdf(x, y) - amount), (x0 - amount, y0 - amount, x1 + amount, y1 + amount)


def moved(shape, dx, dy):
    sdf, (x0, y0, x1, y1) = shape
    return (lambda x, y: sdf(x - dx, y - dy)), (x0 + dx, y0 + dy, x1 + dx, y1 + dy)


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.rgba = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def fill(self, shape, color, softness=1.0, clip=None):
        """Paints shape; color is (r, g, b, a) in 0..1 or a function of (x, y) giving one.
        softness widens the edge (a blurred shadow); clip keeps the paint inside another shape."""
        sdf, (x0, y0, x1, y1) = shape
        pad = softness + 1
        for y in range(max(0, int(y0 - pad)), min(self.height, int(y1 + pad) + 1)):
            for x in range(max(0, int(x0 - pad)), min(self.width, int(x1 + pad) + 1)):
                px, py = x + 0.5, y + 0.5
                coverage = clamp01(0.5 - sdf(px, py) / softness)
                if clip is not None and coverage > 0.0:
                    coverage *= clamp01(0.5 - clip(px, py))
                if coverage <= 0.0:
                    continue
                r, g, b, a = color(px, py) if callable(color) else color
                self.over(x, y, r, g, b, a * coverage)

    def over(self, x, y, r, g, b, a):
        dst = self.rgba[y * self.width + x]
        keep = dst[3] * (1.0 - a)
        out = a + keep
        if out <= 0.0:
            return
        dst[0] = (r * a + dst[0] * keep) / out
        dst[1] = (g * a + dst[1] * keep) / out
        dst[2] = (b * a + dst[2] * keep) / out
        dst[3] = out

    def png(self):
        rows = bytearray()
        for y in range(self.height):
            rows.append(0)  # filter: none
            for x in range(self.width):
                for v in self.rgba[y * self.width + x]:
                    rows.append(int(round(clamp01(v) * 255.0)))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)  # 8-bit RGBA
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) +
                chunk(b"IEND", b""))


def rgb(r, g, b, a=1.0):
    return (r / 255.0, g / 255.0, b / 255.0, a)


def vertical(top, bottom, y0, y1):
    def color(_x, y):
        t = clamp01((y - y0) / (y1 - y0))
        return tuple(top[i] + (bottom[i] - top[i]) * t for i in range(4))
    return color


def draw():
    c = Canvas(WIDTH, HEIGHT)
    banner = rounded_rect(256, 122, 238, 106, 46)
    banner_sdf = banner[0]

    c.fill(moved(banner, 0, 8), rgb(40, 20, 90, 0.35), softness=6)
    c.fill(banner, vertical(rgb(72, 196, 255), rgb(124, 86, 246), 16, 228))
    # A soft gloss over the upper half.
    c.fill(rounded_rect(256, 58, 214, 34, 34), rgb(255, 255, 255, 0.16), softness=3, clip=banner_sdf)

    gold, rim = rgb(255, 218, 46), rgb(244, 132, 24)
    stars = [(114, 124, 62, -0.12), (398, 124, 62, 0.12), (52, 52, 20, 0.3), (462, 196, 20, -0.3),
             (178, 212, 15, 0.2), (336, 36, 15, -0.2)]

    confetti = random.Random(7)
    colors = [rgb(255, 92, 160), rgb(255, 226, 70), rgb(96, 240, 220), rgb(140, 255, 120), rgb(255, 150, 60)]
    for _ in range(90):
        x, y = confetti.uniform(30, 482), confetti.uniform(28, 216)
        if (abs(x - 256) < 100 or banner_sdf(x, y) > -14 or
                any(math.hypot(x - sx, y - sy) < r * 0.8 for sx, sy, r, _turn in stars)):
            continue  # keep the badge, the stars and the rim clear
        color = confetti.choice(colors)
        if confetti.random() < 0.5:
            c.fill(circle(x, y, confetti.uniform(3, 5.5)), color)
        else:
            angle = confetti.uniform(0, math.pi)
            dx, dy = 6 * math.cos(angle), 6 * math.sin(angle)
            c.fill(polyline([(x - dx, y - dy), (x + dx, y + dy)], 2.2), color)

    # White rim of the banner.
    c.fill((lambda x, y: max(banner_sdf(x, y), -banner_sdf(x, y) - 9), banner[1]), rgb(255, 255, 255))

    for cx, cy, outer, turn in stars:
        shape = star(cx, cy, outer, outer * 0.46, turn)
        c.fill(moved(grown(shape, 3), 0, 5), rgb(40, 20, 90, 0.3), softness=3)
        c.fill(grown(shape, outer * 0.08), rim)
        c.fill(shape, vertical(rgb(255, 242, 120), gold, cy - outer, cy + outer * 0.4))

    badge_x, badge_y = 256, 122
    c.fill(circle(badge_x, badge_y + 6, 86), rgb(40, 20, 90, 0.3), softness=5)
    c.fill(circle(badge_x, badge_y, 86), rgb(255, 255, 255))
    c.fill(circle(badge_x, badge_y, 75), vertical(rgb(120, 230, 110), rgb(40, 170, 80), badge_y - 75, badge_y + 75))
    check = [(214, 124), (245, 156), (302, 92)]
    c.fill(moved(polyline(check, 14), 0, 6), rgb(20, 110, 50, 0.5), softness=2)
    c.fill(polyline(check, 14), rgb(255, 255, 255))
    return c


def write_png(canvas, default_output):
    """Writes the canvas to the path given on the command line, else to default_output."""
    output = sys.argv[1] if len(sys.argv) > 1 else default_output
    data = canvas.png()
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    with open(output, "wb") as f:
        f.write(data)
    print(f"wrote {os.path.relpath(output)} ({canvas.width} x {canvas.height}, {len(data)} bytes)")


def main():
    write_png(draw(), DEFAULT_OUTPUT)


if __name__ == "__main__":
    main()
