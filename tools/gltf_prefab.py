#!/usr/bin/env python3
"""Writes glTF 2.0 prefabs and scenes from compact descriptions.

A description is a JSON file (NAME.prefab.json) in the engine's left-handed frame (x right, y up,
z forward; rotations as [x, y, z, w] or "euler" degrees applied z, then x, then y). This script
converts it to glTF's right-handed frame the same way the engine's loader converts back: z of
positions and normals negated, quaternion (x, y, z, w) -> (-x, -y, z, w), triangle winding reversed,
v of texture coordinates flipped. Values in component extras stay in the engine's frame.

    {
      "output": "Assets/Game/Resources/Prefabs/Pen.gltf",      (relative to the repository root)
      "materials": {"Red": {"color": [1, 0, 0, 1], "shader": "Lit", "blend": false,
                            "doubleSided": false, "renderQueue": 2000}},
      "meshes": {"Body": {"shape": "cylinder", "radius": 0.5, "height": 2, "tip": 0.5, "segments": 16},
                 "Box": {"shape": "box", "size": [1, 1, 1]},
                 "Floor": {"shape": "plane", "size": [10, 10]}},
      "root": {"name": "Pen", "position": [0, 0, 0], "euler": [0, 90, 0], "scale": [1, 1, 1],
               "active": true, "layer": 0, "mesh": "Body", "material": "Red",
               "components": [{"type": "Rigidbody", "mass": 1}],
               "children": [...]}
    }

An "output" ending in ".glb" is written as binary glTF (the buffer as its BIN chunk).
A scene has "roots": [...] instead of "root". Keyframed clips, for an Animator's "clip": {"animation": NAME}:

      "animations": [{"name": "Idle", "channels": [
          {"node": "Pen/Body", "path": "translation", "interpolation": "LINEAR",
           "times": [0, 0.5, 1], "values": [[0, 0, 0], [0, 1, 0], [0, 0, 0]]},
          {"node": "Pen", "path": "rotation", "interpolation": "STEP", "times": [0, 1],
           "euler": [[0, 0, 0], [0, 90, 0]]}]}]

A channel's "node" is the path of node names from the root, the root's own name first ("Pen" is
the root itself; in a scene, the name of one of its roots). "path" is "translation", "rotation" or
"scale"; "interpolation" "LINEAR" (the default) or "STEP"; "times" are seconds, increasing from 0 or
later; "values" hold one [x, y, z] per time, or for rotations [x, y, z, w] or "euler" degrees
applied as the node "euler" is. A node may also be {"include": "Rider", ...}: the root of tools/prefabs/Rider.prefab.json (or of a
description at a path relative to the repository root, ending in .prefab.json) put in its place, with
its meshes, materials and animations. The include node's "name", "position", "euler" or "rotation",
"scale" and "active" replace the root's; "set": {"Type": {"field": value}} changes fields of the
included root's first component of that type; "children" and "components" are added to the root's own.
"compact": true writes the JSON without spaces. A mesh used with several materials becomes one glTF
mesh per pair, named "MESH MATERIAL"; otherwise the glTF mesh keeps the description's name.

Usage: tools/gltf_prefab.py [--check] DESCRIPTION.prefab.json...
With no description, every *.prefab.json under tools/prefabs/ and tests/ is used. --check writes
nothing and fails when a committed output differs from what the description gives.
"""

import argparse
import base64
import json
import math
import pathlib
import struct
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

ARRAY_BUFFER = 34962
ELEMENT_ARRAY_BUFFER = 34963
FLOAT = 5126
UNSIGNED_SHORT = 5123
UNSIGNED_INT = 5125


class DescriptionError(Exception):
    pass


# --- Vector helpers (engine frame) ---------------------------------------------------------------

def sub(a, b):
    return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]


def add(a, b):
    return [a[0] + b[0], a[1] + b[1], a[2] + b[2]]


def scale(a, s):
    return [a[0] * s, a[1] * s, a[2] * s]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def normalized(a):
    length = math.sqrt(dot(a, a))
    return [0.0, 0.0, 0.0] if length <= 1e-5 else scale(a, 1.0 / length)


def quat_mul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return [aw * bx + ax * bw + ay * bz - az * by,
            aw * by + ay * bw + az * bx - ax * bz,
            aw * bz + az * bw + ax * by - ay * bx,
            aw * bw - ax * bx - ay * by - az * bz]


def quat_axis(axis, degrees):
    half = math.radians(degrees) / 2.0
    s = math.sin(half)
    return [axis[0] * s, axis[1] * s, axis[2] * s, math.cos(half)]


def euler(degrees):
    """The engine's Quat::Euler: z first, then x, then y."""
    x, y, z = degrees
    return quat_mul(quat_axis([0, 1, 0], y), quat_mul(quat_axis([1, 0, 0], x), quat_axis([0, 0, 1], z)))


# --- Shapes (engine frame, clockwise front faces) ------------------------------------------------

class MeshBuilder:
    def __init__(self):
        self.positions = []
        self.normals = []
        self.uvs = []
        self.triangles = []

    def vertex(self, position, normal, uv):
        self.positions.append([float(c) for c in position])
        self.normals.append(normalized(normal))
        self.uvs.append([float(uv[0]), float(uv[1])])
        return len(self.positions) - 1

    def triangle(self, a, b, c, outward):
        """Clockwise as seen from outside: in the engine, cross(b - a, c - a) points out of a front face."""
        pa, pb, pc = self.positions[a], self.positions[b], self.positions[c]
        if dot(cross(sub(pb, pa), sub(pc, pa)), outward) < 0:
            b, c = c, b
        self.triangles.append([a, b, c])

    def quad(self, center, right, up, normal):
        """A rectangle center +- right +- up facing normal; u runs along right, v along up."""
        corners = [(-1, -1), (1, -1), (1, 1), (-1, 1)]
        idx = [self.vertex(add(center, add(scale(right, i), scale(up, j))), normal, ((i + 1) / 2, (j + 1) / 2))
               for i, j in corners]
        self.triangle(idx[0], idx[1], idx[2], normal)
        self.triangle(idx[0], idx[2], idx[3], normal)


def face_axes(normal, up_hint):
    """Right and up of a camera looking at a face along -normal, as LookRotation builds them."""
    forward = scale(normal, -1)
    right = normalized(cross(up_hint, forward))
    return right, cross(forward, right)


def box(spec):
    half = [s / 2.0 for s in spec.get("size", [1, 1, 1])]
    m = MeshBuilder()
    for axis in range(3):
        for sign in (1, -1):
            normal = [0.0, 0.0, 0.0]
            normal[axis] = float(sign)
            right, up = face_axes(normal, [0.0, 0.0, 1.0] if axis == 1 else [0.0, 1.0, 0.0])
            extent = lambda d: scale(d, sum(abs(d[i]) * half[i] for i in range(3)))
            m.quad(scale(normal, half[axis]), extent(right), extent(up), normal)
    return m


def plane(spec):
    sx, sz = [s / 2.0 for s in spec.get("size", [1, 1])]
    m = MeshBuilder()
    normal = [0.0, 1.0, 0.0]
    m.quad([0.0, 0.0, 0.0], [sx, 0.0, 0.0], [0.0, 0.0, sz], normal)
    return m


def cylinder(spec):
    """Along +y from 0 to height, closed at the bottom; a cone of height tip on top, or a flat cap."""
    radius = float(spec.get("radius", 0.5))
    height = float(spec.get("height", 1.0))
    tip = float(spec.get("tip", 0.0))
    segments = int(spec.get("segments", 16))
    if segments < 3 or radius <= 0 or height <= 0 or tip < 0:
        raise DescriptionError("cylinder needs segments >= 3, radius > 0, height > 0, tip >= 0")
    m = MeshBuilder()
    ring = [[math.cos(2 * math.pi * i / segments), 0.0, math.sin(2 * math.pi * i / segments)] for i in range(segments + 1)]
    # Side.
    for i in range(segments):
        a, b = ring[i], ring[i + 1]
        u0, u1 = i / segments, (i + 1) / segments
        v00 = m.vertex(scale(a, radius), a, (u0, 0))
        v10 = m.vertex(scale(b, radius), b, (u1, 0))
        v11 = m.vertex(add(scale(b, radius), [0, height, 0]), b, (u1, 1))
        v01 = m.vertex(add(scale(a, radius), [0, height, 0]), a, (u0, 1))
        outward = normalized(add(a, b))
        m.triangle(v00, v10, v11, outward)
        m.triangle(v00, v11, v01, outward)
    # Bottom cap.
    down = [0.0, -1.0, 0.0]
    centre = m.vertex([0, 0, 0], down, (0.5, 0.5))
    for i in range(segments):
        a, b = ring[i], ring[i + 1]
        va = m.vertex(scale(a, radius), down, (0.5 + a[0] / 2, 0.5 + a[2] / 2))
        vb = m.vertex(scale(b, radius), down, (0.5 + b[0] / 2, 0.5 + b[2] / 2))
        m.triangle(centre, va, vb, down)
    # Top: a cone or a flat cap.
    top = [0.0, height, 0.0]
    for i in range(segments):
        a, b = ring[i], ring[i + 1]
        pa, pb = add(scale(a, radius), top), add(scale(b, radius), top)
        if tip > 0:
            apex = add(top, [0, tip, 0])
            slope = lambda d: normalized(add(scale(d, tip), [0, radius, 0]))
            mid = normalized(add(a, b))
            va = m.vertex(pa, slope(a), (i / segments, 0))
            vb = m.vertex(pb, slope(b), ((i + 1) / segments, 0))
            vt = m.vertex(apex, slope(mid), ((i + 0.5) / segments, 1))
            m.triangle(va, vb, vt, slope(mid))
        else:
            up = [0.0, 1.0, 0.0]
            vc = m.vertex(top, up, (0.5, 0.5))
            va = m.vertex(pa, up, (0.5 + a[0] / 2, 0.5 + a[2] / 2))
            vb = m.vertex(pb, up, (0.5 + b[0] / 2, 0.5 + b[2] / 2))
            m.triangle(vc, va, vb, up)
    return m


SHAPES = {"box": box, "plane": plane, "cylinder": cylinder}


# --- glTF writing --------------------------------------------------------------------------------

def f32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


def tidy(value):
    """Short, stable text for a float: six decimals, no negative zero."""
    value = round(float(value), 6)
    return 0.0 if value == 0 else value


class GltfWriter:
    def __init__(self):
        self.doc = {"asset": {"version": "2.0", "generator": "Quillo tools/gltf_prefab.py"},
                    "scene": 0, "scenes": [{"nodes": []}], "nodes": [], "meshes": [], "materials": [],
                    "accessors": [], "bufferViews": [], "buffers": []}
        self.data = bytearray()

    def view(self, payload, target):
        """target None: data that is not a vertex attribute (animation keys)."""
        while len(self.data) % 4:
            self.data.append(0)
        view = {"buffer": 0, "byteOffset": len(self.data), "byteLength": len(payload)}
        if target is not None:
            view["target"] = target
        self.doc["bufferViews"].append(view)
        self.data.extend(payload)
        return len(self.doc["bufferViews"]) - 1

    def float_accessor(self, rows, kind, with_bounds=False, target=ARRAY_BUFFER):
        payload = b"".join(struct.pack("<" + "f" * len(r), *r) for r in rows)
        accessor = {"bufferView": self.view(payload, target), "componentType": FLOAT, "count": len(rows),
                    "type": kind}
        if with_bounds:
            accessor["min"] = [min(f32(r[i]) for r in rows) for i in range(len(rows[0]))]
            accessor["max"] = [max(f32(r[i]) for r in rows) for i in range(len(rows[0]))]
        self.doc["accessors"].append(accessor)
        return len(self.doc["accessors"]) - 1

    def index_accessor(self, indices):
        wide = max(indices) > 0xFFFF
        payload = struct.pack("<" + ("I" if wide else "H") * len(indices), *indices)
        self.doc["accessors"].append({"bufferView": self.view(payload, ELEMENT_ARRAY_BUFFER),
                                      "componentType": UNSIGNED_INT if wide else UNSIGNED_SHORT,
                                      "count": len(indices), "type": "SCALAR"})
        return len(self.doc["accessors"]) - 1

    def mesh(self, name, builder, material):
        # The engine's frame to glTF's: mirror z, reverse the winding, flip v.
        positions = [[p[0], p[1], -p[2]] for p in builder.positions]
        normals = [[n[0], n[1], -n[2]] for n in builder.normals]
        uvs = [[t[0], 1.0 - t[1]] for t in builder.uvs]
        indices = [i for a, b, c in builder.triangles for i in (a, c, b)]
        primitive = {"attributes": {"POSITION": self.float_accessor(positions, "VEC3", True),
                                    "NORMAL": self.float_accessor(normals, "VEC3"),
                                    "TEXCOORD_0": self.float_accessor(uvs, "VEC2")},
                     "indices": self.index_accessor(indices), "mode": 4}
        if material is not None:
            primitive["material"] = material
        self.doc["meshes"].append({"name": name, "primitives": [primitive]})
        return len(self.doc["meshes"]) - 1

    def finish(self, compact=False, binary=False):
        """The file's bytes: glTF text with the buffer as a data URI, or binary glTF with it as the BIN chunk."""
        buffer = {"byteLength": len(self.data)}
        if not binary:
            buffer["uri"] = "data:application/octet-stream;base64," + base64.b64encode(bytes(self.data)).decode("ascii")
        self.doc["buffers"].append(buffer)
        for key in ("meshes", "materials", "accessors", "bufferViews", "buffers"):
            if not self.doc[key]:
                del self.doc[key]
        if "buffers" in self.doc and not self.data:
            del self.doc["buffers"]
        if compact or binary:
            text = json.dumps(self.doc, separators=(",", ":"))
        else:
            text = json.dumps(self.doc, indent=1)
        if not binary:
            return (text + "\n").encode("utf-8")
        chunk = text.encode("utf-8")
        chunk += b" " * (-len(chunk) % 4)
        chunks = struct.pack("<II", len(chunk), 0x4E4F534A) + chunk
        if self.data:
            data = bytes(self.data) + b"\0" * (-len(self.data) % 4)
            chunks += struct.pack("<II", len(data), 0x004E4942) + data
        return b"glTF" + struct.pack("<II", 2, 12 + len(chunks)) + chunks


def write_material(writer, name, spec):
    color = spec.get("color", [1, 1, 1, 1])
    if len(color) == 3:
        color = color + [1]
    material = {"name": name,
                "pbrMetallicRoughness": {"baseColorFactor": [tidy(c) for c in color], "metallicFactor": 0.0,
                                         "roughnessFactor": 1.0}}
    if spec.get("blend", False):
        material["alphaMode"] = "BLEND"
    if spec.get("doubleSided", False):
        material["doubleSided"] = True
    extras = {k: spec[k] for k in ("shader", "renderQueue") if k in spec}
    if extras:
        material["extras"] = extras
    writer.doc["materials"].append(material)
    return len(writer.doc["materials"]) - 1


def animation_keys(where, channel):
    """The channel's values in glTF's frame, one row per time."""
    path = channel.get("path")
    times = channel["times"]
    if path == "rotation":
        if ("euler" in channel) == ("values" in channel):
            raise DescriptionError("%s: give either \"values\" or \"euler\"" % where)
        quats = [euler(e) for e in channel["euler"]] if "euler" in channel else channel["values"]
        rows = []
        for q in quats:
            length = math.sqrt(sum(c * c for c in q)) if len(q) == 4 else 0
            if length <= 1e-6:
                raise DescriptionError("%s: a rotation is four numbers [x, y, z, w], not zero" % where)
            rows.append([-q[0] / length, -q[1] / length, q[2] / length, q[3] / length])
    elif path in ("translation", "scale"):
        rows = [list(v) for v in channel["values"]]
        if any(len(v) != 3 for v in rows):
            raise DescriptionError("%s: %s values are [x, y, z]" % (where, path))
        if path == "translation":
            rows = [[v[0], v[1], -v[2]] for v in rows]
    else:
        raise DescriptionError("%s: path must be translation, rotation or scale" % where)
    if not times or len(rows) != len(times):
        raise DescriptionError("%s: needs one value per time, and at least one time" % where)
    if times[0] < 0 or any(not f32(b) > f32(a) for a, b in zip(times, times[1:])):
        raise DescriptionError("%s: times must increase from 0 or later" % where)
    return rows


def write_animations(writer, animations, node_indices):
    """node_indices: node path -> glTF node index, or None where siblings share the path."""
    for animation in animations:
        out = {"name": animation["name"], "channels": [], "samplers": []}
        for number, channel in enumerate(animation["channels"]):
            where = "animation '%s' channel %d" % (animation["name"], number)
            node = node_indices.get(channel["node"], -1)
            if node is None or node < 0:
                raise DescriptionError("%s: %s node path '%s'" % (where, "ambiguous" if node is None else "no", channel["node"]))
            interpolation = channel.get("interpolation", "LINEAR")
            if interpolation not in ("LINEAR", "STEP"):
                raise DescriptionError("%s: interpolation must be LINEAR or STEP" % where)
            rows = animation_keys(where, channel)
            out["samplers"].append({"input": writer.float_accessor([[t] for t in channel["times"]], "SCALAR", True, None),
                                    "interpolation": interpolation,
                                    "output": writer.float_accessor(rows, "VEC4" if len(rows[0]) == 4 else "VEC3", False, None)})
            out["channels"].append({"sampler": len(out["samplers"]) - 1, "target": {"node": node, "path": channel["path"]}})
        writer.doc.setdefault("animations", []).append(out)


PLACEMENT_KEYS = ("name", "position", "euler", "rotation", "scale", "active")


def load_include(name):
    path = ROOT / name if name.endswith(".prefab.json") else ROOT / "tools" / "prefabs" / (name + ".prefab.json")
    try:
        return json.loads(path.read_text())
    except OSError as e:
        raise DescriptionError("include '%s': %s" % (name, e.strerror))


def merge_named(into, extra, kind, where):
    for key, value in extra.items():
        if key in into and into[key] != value:
            raise DescriptionError("%s: %s '%s' differs from the one of the same name" % (where, kind, key))
        into[key] = value


def expand_includes(description, depth=0):
    """Replaces include nodes by the roots they name, merging meshes, materials and animations."""
    if depth > 8:
        raise DescriptionError("includes nest more than 8 deep")
    description = dict(description)
    description["meshes"] = dict(description.get("meshes", {}))
    description["materials"] = dict(description.get("materials", {}))
    animations = [dict(a) for a in description.get("animations", [])]

    def expand(spec, parent_path):
        if "include" in spec:
            included = expand_includes(load_include(spec["include"]), depth + 1)
            where = "include '%s'" % spec["include"]
            if "root" not in included:
                raise DescriptionError("%s: only a prefab (one root) can be included" % where)
            merge_named(description["meshes"], included.get("meshes", {}), "mesh", where)
            merge_named(description["materials"], included.get("materials", {}), "material", where)
            root = json.loads(json.dumps(included["root"]))
            old_name = root["name"]
            for key in ("euler", "rotation"):
                if key in spec:
                    root.pop("euler", None)
                    root.pop("rotation", None)
            for key in PLACEMENT_KEYS:
                if key in spec:
                    root[key] = spec[key]
            for type_name, fields in spec.get("set", {}).items():
                component = next((c for c in root.get("components", []) if c.get("type") == type_name), None)
                if component is None:
                    raise DescriptionError("%s: the root has no component '%s' to set" % (where, type_name))
                component.update(fields)
            root["children"] = root.get("children", []) + spec.get("children", [])
            root["components"] = root.get("components", []) + spec.get("components", [])
            path = root["name"] if parent_path is None else parent_path + "/" + root["name"]
            for animation in included.get("animations", []):
                if any(a["name"] == animation["name"] for a in animations):
                    raise DescriptionError("%s: a second animation '%s'" % (where, animation["name"]))
                animation = json.loads(json.dumps(animation))
                for channel in animation["channels"]:
                    node_path = channel["node"]
                    if node_path != old_name and not node_path.startswith(old_name + "/"):
                        raise DescriptionError("%s: animation '%s' names a node outside its root" % (where, animation["name"]))
                    channel["node"] = path + node_path[len(old_name):]
                animations.append(animation)
            spec = root
        else:
            spec = dict(spec)
            path = spec["name"] if parent_path is None else parent_path + "/" + spec["name"]
        spec["children"] = [expand(child, path) for child in spec.get("children", [])]
        return spec

    if "roots" in description:
        description["roots"] = [expand(root, None) for root in description["roots"]]
    else:
        description["root"] = expand(description["root"], None)
    description["animations"] = animations
    return description


def convert(description):
    description = expand_includes(description)
    writer = GltfWriter()
    materials = {name: write_material(writer, name, spec) for name, spec in description.get("materials", {}).items()}
    meshes = description.get("meshes", {})
    roots = description["roots"] if "roots" in description else [description["root"]]

    # Which materials each mesh is drawn with decides the glTF meshes' names.
    pairings = {}

    def collect(node):
        if "mesh" in node:
            pairings.setdefault(node["mesh"], [])
            if node.get("material") not in pairings[node["mesh"]]:
                pairings[node["mesh"]].append(node.get("material"))
        for child in node.get("children", []):
            collect(child)

    for root in roots:
        collect(root)
    gltf_meshes = {}

    def mesh_index(mesh_name, material_name):
        key = (mesh_name, material_name)
        if key not in gltf_meshes:
            if mesh_name not in meshes:
                raise DescriptionError("no mesh '%s' in \"meshes\"" % mesh_name)
            if material_name is not None and material_name not in materials:
                raise DescriptionError("no material '%s' in \"materials\"" % material_name)
            spec = meshes[mesh_name]
            shape = SHAPES.get(spec.get("shape"))
            if not shape:
                raise DescriptionError("mesh '%s': shape must be one of %s" % (mesh_name, ", ".join(SHAPES)))
            name = mesh_name if len(pairings[mesh_name]) == 1 else "%s %s" % (mesh_name, material_name or "Default")
            gltf_meshes[key] = writer.mesh(name, shape(spec), materials.get(material_name))
        return gltf_meshes[key]

    node_indices = {}

    def node(spec, parent_path):
        path = spec["name"] if parent_path is None else parent_path + "/" + spec["name"]
        out = {"name": spec["name"]}
        p = spec.get("position", [0, 0, 0])
        if any(p):
            out["translation"] = [tidy(p[0]), tidy(p[1]), tidy(-p[2])]
        if "euler" in spec and "rotation" in spec:
            raise DescriptionError("node '%s': give either \"euler\" or \"rotation\"" % spec["name"])
        q = euler(spec["euler"]) if "euler" in spec else spec.get("rotation", [0, 0, 0, 1])
        if [tidy(c) for c in q] != [0, 0, 0, 1]:
            out["rotation"] = [tidy(-q[0]), tidy(-q[1]), tidy(q[2]), tidy(q[3])]
        s = spec.get("scale", [1, 1, 1])
        if list(s) != [1, 1, 1]:
            out["scale"] = [tidy(c) for c in s]
        if "mesh" in spec:
            out["mesh"] = mesh_index(spec["mesh"], spec.get("material"))
        elif "material" in spec:
            raise DescriptionError("node '%s': a material needs a mesh" % spec["name"])
        extras = {}
        if not spec.get("active", True):
            extras["active"] = False
        if spec.get("layer", 0):
            extras["layer"] = spec["layer"]
        if spec.get("components"):
            extras["components"] = spec["components"]
        if extras:
            out["extras"] = extras
        writer.doc["nodes"].append(out)
        index = len(writer.doc["nodes"]) - 1
        node_indices[path] = None if path in node_indices else index
        children = [node(child, path) for child in spec.get("children", [])]
        if children:
            writer.doc["nodes"][index]["children"] = children
        return index

    writer.doc["scenes"][0]["nodes"] = [node(root, None) for root in roots]
    write_animations(writer, description.get("animations", []), node_indices)
    return writer.finish(description.get("compact", False), str(description["output"]).endswith(".glb"))


def write_outputs(paths, load, check, script):
    """Converts the description that load(path) gives for each path and writes its output, or with
    check only compares it with the committed file. Returns the exit status."""
    stale = []
    for path in paths:
        try:
            description = load(path)
            content = convert(description)
        except (DescriptionError, KeyError, ValueError, TypeError) as e:
            print("%s: %s" % (path, e), file=sys.stderr)
            return 1
        output = ROOT / description["output"]
        if check:
            if not output.exists() or output.read_bytes() != content:
                stale.append(str(output.relative_to(ROOT)))
        else:
            output.parent.mkdir(parents=True, exist_ok=True)
            output.write_bytes(content)
            print("wrote", output.relative_to(ROOT))
    if stale:
        print("out of date (run %s): %s" % (script, ", ".join(stale)), file=sys.stderr)
        return 1
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--check", action="store_true", help="fail when a committed output is out of date")
    parser.add_argument("descriptions", nargs="*", type=pathlib.Path)
    args = parser.parse_args()
    descriptions = args.descriptions or sorted(
        p for folder in ("tools/prefabs", "tests") for p in (ROOT / folder).rglob("*.prefab.json"))
    return write_outputs(descriptions, lambda path: json.loads(path.read_text()), args.check, "tools/gltf_prefab.py")


if __name__ == "__main__":
    sys.exit(main())
