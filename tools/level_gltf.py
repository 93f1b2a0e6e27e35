#!/usr/bin/env python3
"""Writes level templates from compact level descriptions (tools/levels/NAME.level.json).

A level is a road of control points, the rider's start, crayon items, the goal gate and scenery; this
script turns it into a prefab description (the parts come from the committed prefabs through
{"include": ...}) and writes the glTF with tools/gltf_prefab.py. Coordinates are the engine's: x right,
y up, z forward.

    {
      "output": "Assets/Game/Resources/Levels/Level0.gltf",
      "name": "Level0",
      "look": {"road": [r, g, b], "wall": [r, g, b], "sky": [r, g, b], "ground": [r, g, b], "trunk": [r, g, b]},
      "road": {"width": 8, "thickness": 0.6, "wallHeight": 0.5,
               "points": [[x, y, z], [x, y, z, {"width": 6, "end": true}], ...]},
      "rider": {"color": "Red"},                    (starts on the first route point, facing the second)
      "items": [{"at": 3, "offset": -1.5, "color": "Blue"}, ...],
      "goal": {"at": 11},
      "groundHeight": -12,                          (the ground plane's height)
      "scenery": [{"shape": "box", "position": [x, y, z], "size": [sx, sy, sz], "color": [r, g, b]},
                  {"shape": "cylinder", "position": [x, y, z], "radius": 1, "height": 2, "tip": 0, "color": [...]},
                  {"shape": "tree", "position": [x, y, z], "height": 10, "color": [r, g, b]},
                  {"shape": "cactus", "position": [x, y, z], "height": 8, "color": [r, g, b]}, ...]
    }

The road is a DynamicRoad through the points in order; a point's "width" (full, edge to edge) replaces
the road's "width" at that point only (the road's width blends from point to point).
"wallHeight" is the height of the low walls along both edges, "thickness" the slab below the surface.
"at": i is the midpoint between road points i and i + 1, where the road's centre line passes; a
fractional i (3.25) moves along that stretch between its midpoints. "offset" is across the road, in
world units to the right. A point's "end": true makes a gap in the road after it: the road stops at
that point and starts again at the next one.

Scenery stands on its "position" (boxes too) and may carry "euler" (each part turns in place): a tree is
a cone crown over a trunk of the look's "trunk" colour, a cactus a column with two arms. Scenery has no
colliders; keep it off the road.

A level must pass the level checker (tests/levels/, run by ctest): the route crosses itself and
encloses areas, passes under itself with room for the tallest crayon and the figure, stays below the
mask camera and within 30 units of height, has its gaps on straights (the end point and the next one on
the line from the point before to the point after), and can be finished at the tuned speed. Write, then
test:

    python3 tools/level_gltf.py && cmake --build build/test && ctest --test-dir build/test -R levels

Usage: tools/level_gltf.py [--check] [LEVEL.level.json ...]  (default: every *.level.json of tools/levels and tests/app/levels)
"""

import argparse
import json
import math
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import gltf_prefab  # noqa: E402

ROOT = gltf_prefab.ROOT


def point_xyz(p):
    return [float(p[0]), float(p[1]), float(p[2])]


def point_options(p):
    return p[3] if len(p) > 3 else {}


def lerp(a, b, t):
    return [a[i] + (b[i] - a[i]) * t for i in range(3)]


def route_place(points, at):
    """Position and unit x-z forward on the centre line at "at" (quadratic B-spline of the points)."""
    n = len(points)
    i = int(math.floor(at))
    if i < 0 or i > n - 2:
        raise gltf_prefab.DescriptionError("\"at\" %s is outside the road (0 to %d)" % (at, n - 2))
    f = at - i
    # Segment i + 1 runs from mid(i, i+1) through control point i + 1 to mid(i+1, i+2).
    a = lerp(points[i], points[i + 1], 0.5)
    if i + 2 < n:
        b = points[i + 1]
        c = lerp(points[i + 1], points[i + 2], 0.5)
    else:
        b, c = lerp(a, points[i + 1], 0.5), points[i + 1]
    u = f
    pos = [(1 - u) ** 2 * a[k] + 2 * (1 - u) * u * b[k] + u * u * c[k] for k in range(3)]
    d = [2 * (1 - u) * (b[k] - a[k]) + 2 * u * (c[k] - b[k]) for k in range(3)]
    length = math.hypot(d[0], d[2]) or 1.0
    return pos, [d[0] / length, 0.0, d[2] / length]


def heading_degrees(forward):
    return math.degrees(math.atan2(forward[0], forward[2]))


def rgba(c):
    return list(c) + [1] if len(c) == 3 else list(c)


def scenery_parts(spec):
    """The meshes of one scenery entry, each with its offset from the entry's position."""
    shape = spec.get("shape", "box")
    if shape == "cylinder":
        return [({"shape": "cylinder", "radius": float(spec.get("radius", 1)), "height": float(spec.get("height", 2)),
                  "tip": float(spec.get("tip", 0)), "segments": int(spec.get("segments", 10))}, [0, 0, 0])]
    if shape == "box":
        size = [float(v) for v in spec.get("size", [1, 1, 1])]
        # Boxes stand on their position.
        return [({"shape": "box", "size": size}, [0, size[1] * 0.5, 0])]
    height = float(spec.get("height", 10))
    if shape == "tree":
        # A cone crown over a trunk a third of the height.
        trunk = height / 3
        return [({"shape": "cylinder", "radius": height * 0.22, "height": 0.2, "tip": height - trunk, "segments": 10},
                 [0, trunk, 0]),
                ({"shape": "cylinder", "radius": height * 0.05, "height": trunk + 0.2, "segments": 6}, [0, 0, 0])]
    if shape == "cactus":
        # A column with two raised arms.
        radius = height * 0.08
        arm = {"shape": "cylinder", "radius": radius * 0.7, "height": height * 0.35, "tip": radius * 0.7, "segments": 8}
        return [({"shape": "cylinder", "radius": radius, "height": height, "tip": radius, "segments": 8}, [0, 0, 0]),
                (arm, [radius * 2.2, height * 0.3, 0]), (arm, [-radius * 2.2, height * 0.45, 0])]
    raise gltf_prefab.DescriptionError("scenery shape %r is not box, cylinder, tree or cactus" % shape)


def level_description(level):
    name = level["name"]
    look = level.get("look", {})
    road = level["road"]
    points = [point_xyz(p) for p in road["points"]]
    if len(points) < 3:
        raise gltf_prefab.DescriptionError("a road needs at least 3 points")
    width = float(road.get("width", 8))
    materials = {
        name + "Road": {"color": rgba(look.get("road", [0.35, 0.36, 0.42]))},
        name + "Wall": {"color": rgba(look.get("wall", [0.95, 0.95, 0.95]))},
        name + "Sky": {"color": rgba(look.get("sky", [0.56, 0.8, 0.98])), "shader": "UnlitColor", "doubleSided": True,
                       "renderQueue": 1000},
        name + "Ground": {"color": rgba(look.get("ground", [0.55, 0.75, 0.45]))},
    }
    meshes = {name + "SkyBox": {"shape": "box", "size": [900, 500, 900]},
              name + "Ground": {"shape": "plane", "size": [900, 900]}}

    road_points = []
    for index, p in enumerate(road["points"]):
        options = point_options(p)
        road_points.append({"name": "P%d" % index, "position": points[index],
                            "components": [{"type": "RoadPoint", "width": float(options.get("width", width)),
                                            "isEnd": bool(options.get("end", False))}]})
    road_node = {"name": "Road",
                 "components": [{"type": "DynamicRoad", "pointsRoot": {"node": "Points"}, "division": 12,
                                 "generateSide": True, "sideHeight": float(road.get("wallHeight", 0.5)),
                                 "thickness": float(road.get("thickness", 0.6)),
                                 "floorMaterial": {"material": name + "Road"}, "sideMaterial": {"material": name + "Wall"},
                                 "physicMaterial": {"dynamicFriction": 0, "staticFriction": 0, "frictionCombine": "Minimum"}}],
                 "children": [{"name": "Points", "children": road_points}]}

    start = points[0]
    forward = [points[1][0] - start[0], 0, points[1][2] - start[2]]
    rider = {"include": "Rider", "name": "Me", "position": [start[0], start[1] + 0.05, start[2]],
             "euler": [0, heading_degrees(forward), 0],
             "set": {"Me": {"firstSegmentColor": level.get("rider", {}).get("color", "Red")}}}

    children = [road_node, rider]
    for number, item in enumerate(level.get("items", [])):
        pos, fwd = route_place(points, float(item["at"]))
        right = [fwd[2], 0, -fwd[0]]
        offset = float(item.get("offset", 0))
        children.append({"include": "CrayonItem", "name": "Item%d" % number,
                         "position": [pos[0] + right[0] * offset, pos[1], pos[2] + right[2] * offset],
                         "euler": [0, heading_degrees(fwd) + 90, 0],
                         "set": {"CrayonItem": {"color": item.get("color", "Blue")}}})
    goal_pos, goal_fwd = route_place(points, float(level["goal"]["at"]))
    children.append({"include": "Goal", "position": goal_pos, "euler": [0, heading_degrees(goal_fwd), 0]})

    scenery = [{"name": "Sky", "position": [0, 0, 0], "mesh": name + "SkyBox", "material": name + "Sky"},
               {"name": "Ground", "position": [0, float(level.get("groundHeight", -12)), 0], "mesh": name + "Ground",
                "material": name + "Ground"}]
    for number, spec in enumerate(level.get("scenery", [])):
        for part, (mesh, offset) in enumerate(scenery_parts(spec)):
            suffix = "%d" % number if part == 0 else "%d_%d" % (number, part)
            meshes[name + "Scenery" + suffix] = mesh
            materials.setdefault(name + "SceneryColor%d" % number, {"color": rgba(spec.get("color", [1, 1, 1]))})
            trunk = part == 1 and spec.get("shape") == "tree"
            material = name + ("Trunk" if trunk else "SceneryColor%d" % number)
            position = [float(spec["position"][k]) + offset[k] for k in range(3)]
            scenery.append({"name": "Scenery" + suffix, "position": position, "euler": spec.get("euler", [0, 0, 0]),
                            "mesh": name + "Scenery" + suffix, "material": material})
    if any(spec.get("shape") == "tree" for spec in level.get("scenery", [])):
        materials[name + "Trunk"] = {"color": rgba(look.get("trunk", [0.48, 0.33, 0.22]))}
    children.append({"name": "Scenery", "children": scenery})

    return {"output": level["output"], "materials": materials, "meshes": meshes,
            "root": {"name": name, "components": [{"type": "Level"}], "children": children}}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--check", action="store_true", help="fail when a committed level is out of date")
    parser.add_argument("levels", nargs="*", type=pathlib.Path)
    args = parser.parse_args()
    paths = args.levels or sorted(p for d in ("tools/levels", "tests/app/levels") for p in (ROOT / d).glob("*.level.json"))
    return gltf_prefab.write_outputs(paths, lambda path: level_description(json.loads(path.read_text())), args.check,
                                     "tools/level_gltf.py")


if __name__ == "__main__":
    sys.exit(main())
