#!/usr/bin/env python3
"""Writes the steering hint's hand, Assets/Game/Resources/UI/HintHand.png (256 x 256 RGBA).

A white cartoon hand seen from its back, index finger pointing up to touch the screen, the other
fingers folded, with a dark outline so it reads on light and dark roads, and a ring under the
fingertip for the touch. Drawn with the signed distance shapes of level_complete_png.py (standard
library only).

Usage: tools/hint_hand_png.py [OUTPUT]   (default: the asset path above, from the repository root)
"""

import os

from level_complete_png import Canvas, circle, grown, polyline, rgb, rounded_rect, write_png

WIDTH, HEIGHT = 256, 256
DEFAULT_OUTPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Assets", "Game", "Resources", "UI",
                              "HintHand.png")
OUTLINE = 7.0


def union(*shapes):
    def sdf(x, y):
        return min(s[0](x, y) for s in shapes)
    boxes = [s[1] for s in shapes]
    return sdf, (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes))


def draw():
    canvas = Canvas(WIDTH, HEIGHT)
    tip_x, tip_y = 112.0, 40.0
    hand = union(
        polyline([(tip_x, tip_y), (tip_x, 150.0)], 17.0),                  # index finger
        rounded_rect(142.0, 178.0, 52.0, 48.0, 26.0),                       # palm
        polyline([(138.0, 128.0), (140.0, 150.0)], 15.0),                   # folded middle finger
        polyline([(166.0, 134.0), (168.0, 154.0)], 14.0),                   # folded ring finger
        polyline([(190.0, 142.0), (191.0, 160.0)], 12.5),                   # folded little finger
        polyline([(92.0, 198.0), (70.0, 160.0)], 16.0),                     # thumb
    )
    # The touch: a soft ring around the fingertip.
    canvas.fill(circle(tip_x, tip_y, 34.0), rgb(255, 255, 255, 0.35))
    canvas.fill(circle(tip_x, tip_y, 24.0), rgb(255, 255, 255, 0.0))
    canvas.fill(grown(hand, OUTLINE + 4.0), rgb(0, 0, 0, 0.25), softness=6.0)
    canvas.fill(grown(hand, OUTLINE), rgb(31, 31, 46))
    canvas.fill(hand, rgb(255, 255, 255))
    # Knuckle creases of the folded fingers and the nail.
    for x0, x1 in ((126.0, 150.0), (154.0, 180.0), (180.0, 200.0)):
        canvas.fill(polyline([(x0, 160.0), (x1, 162.0)], 1.8), rgb(31, 31, 46, 0.5))
    canvas.fill(rounded_rect(tip_x, tip_y + 8.0, 8.0, 10.0, 7.0), rgb(217, 222, 235))
    return canvas


def main():
    write_png(draw(), DEFAULT_OUTPUT)


if __name__ == "__main__":
    main()
