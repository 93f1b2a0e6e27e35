#!/usr/bin/env python3
"""Writes the sound switch's two icons, Assets/Game/Resources/UI/SoundOn.png and SoundOff.png
(96 x 96 RGBA): a white speaker on a round dark badge, with sound waves, or crossed out.

Drawn with the shapes and the PNG writer of tools/level_complete_png.py (signed distance
functions, anti-aliased edges). Standard library only.

Usage: tools/sound_icons_png.py [FOLDER]   (default: the UI folder above, from the repository root)
"""

import math
import os
import sys

from level_complete_png import Canvas, circle, polygon, polyline, rgb

SIZE = 96
DEFAULT_FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Assets", "Game", "Resources", "UI")


def arc(cx, cy, radius, half_angle, half_width, steps=16):
    points = [(cx + radius * math.cos(a), cy + radius * math.sin(a))
              for a in (-half_angle + 2 * half_angle * i / steps for i in range(steps + 1))]
    return polyline(points, half_width)


def icon(sound_on):
    c = Canvas(SIZE, SIZE)
    c.fill(circle(48, 50, 44), rgb(20, 24, 40, 0.35), softness=3)
    c.fill(circle(48, 48, 44), rgb(34, 40, 64, 0.72))
    white = rgb(255, 255, 255)
    # Speaker: a box and a cone opening to the right.
    c.fill(polygon([(22, 38), (34, 38), (50, 24), (50, 72), (34, 58), (22, 58)]), white)
    if sound_on:
        c.fill(arc(52, 48, 10, 0.85, 3.2), white)
        c.fill(arc(52, 48, 21, 0.85, 3.2), white)
    else:
        red = rgb(255, 96, 96)
        c.fill(polyline([(58, 36), (78, 60)], 4.0), red)
        c.fill(polyline([(78, 36), (58, 60)], 4.0), red)
    return c


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_FOLDER
    os.makedirs(folder, exist_ok=True)
    for name, on in (("SoundOn", True), ("SoundOff", False)):
        path = os.path.join(folder, name + ".png")
        data = icon(on).png()
        with open(path, "wb") as f:
            f.write(data)
        print(f"wrote {os.path.relpath(path)} ({SIZE} x {SIZE}, {len(data)} bytes)")


if __name__ == "__main__":
    main()
