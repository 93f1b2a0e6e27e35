#!/usr/bin/env python3
"""Fails, naming the first difference, unless two level templates place the same road points (position,
width, gap), rider, items and goal. Run on a level and its round trip through Blender:

    tests/blender/same_level.py ORIGINAL.gltf ROUND-TRIP.gltf
"""

import json
import math
import sys

# Items and the goal are put back on the road from samples of its centre line.
PLACE_TOLERANCE = 0.02
TURN_TOLERANCE = 1e-3


def parts(path):
    nodes = json.loads(open(path).read())["nodes"]
    points, placed = [], {}
    for node in nodes:
        for component in (node.get("extras") or {}).get("components", []):
            kind = component.get("type")
            if kind == "RoadPoint":
                points.append((node["name"], node.get("translation", [0, 0, 0]), component["width"],
                               component.get("isEnd", False)))
            elif kind in ("CrayonItem", "Goal", "Me"):
                placed[node["name"]] = (kind, node.get("translation", [0, 0, 0]), node.get("rotation", [0, 0, 0, 1]))
    return points, placed


def main():
    (points_a, placed_a), (points_b, placed_b) = parts(sys.argv[1]), parts(sys.argv[2])
    faults = []
    if len(points_a) != len(points_b):
        faults.append("%d road points, %d after" % (len(points_a), len(points_b)))
    for a, b in zip(points_a, points_b):
        if math.dist(a[1], b[1]) > 1e-3 or abs(a[2] - b[2]) > 1e-4 or a[3] != b[3]:
            faults.append("road point %s: %s, after %s" % (a[0], a[1:], b[1:]))
    if sorted(placed_a) != sorted(placed_b):
        faults.append("placed %s, after %s" % (sorted(placed_a), sorted(placed_b)))
    for name in sorted(set(placed_a) & set(placed_b)):
        (kind_a, at_a, turn_a), (kind_b, at_b, turn_b) = placed_a[name], placed_b[name]
        # q and -q are one rotation.
        if kind_a != kind_b or math.dist(at_a, at_b) > PLACE_TOLERANCE or \
                1 - abs(sum(x * y for x, y in zip(turn_a, turn_b))) > TURN_TOLERANCE:
            faults.append("%s '%s': at %s turned %s, after at %s turned %s" % (kind_a, name, at_a, turn_a, at_b, turn_b))
    if faults:
        sys.exit("%s and %s differ: %s" % (sys.argv[1], sys.argv[2], faults[0]))


main()
