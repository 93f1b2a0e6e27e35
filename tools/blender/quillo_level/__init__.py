"""Quillo level export: turns a Blender scene drawn by the conventions of docs/levels-in-blender.md into
the level template the game loads, through Blender's own glTF exporter.

The designer marks objects with custom properties: the route curve ("route"), the items ("item": a
colour name) and the goal ("goal"). At export the add-on adds, for the length of the export only, what
the game's loader reads besides the scenery: the level's root (the Level component), the road node
(DynamicRoad) with one point node per road point (RoadPoint: width and gap), and the rider, the items
and the goal as copies of the committed prefabs, imported with Blender's glTF importer. The exporter
writes everything, the scenery as it is; its node hook gives the added nodes their names and extras.
The marked objects themselves are not exported.

Blender is right-handed and Z up; the exporter writes glTF's +Y up and the loader mirrors z into the
engine's left-handed frame, so Blender's (x, y, z) is the engine's (x, z, y): the top view is the
level's plan as the game's finish shows it.
"""

import copy
import json
import math
import pathlib
import warnings

import bpy
import mathutils
import numpy
from bpy.props import StringProperty
from bpy_extras.io_utils import ExportHelper, ImportHelper

bl_info = {
    "name": "Quillo level",
    "description": "Exports a level drawn as a route curve, items, a goal and scenery",
    "blender": (3, 4, 0),
    "location": "File > Export > Quillo level (.gltf/.glb)",
    "category": "Import-Export",
}

ROUTE_KEY = "route"
ITEM_KEY = "item"
GOAL_KEY = "goal"
COLORS = ("Red", "Blue", "Yellow", "Green")
DEFAULT_WIDTH = 8.0
DEFAULT_WALL_HEIGHT = 0.5
DEFAULT_THICKNESS = 0.6
# Bézier splines become road points about this far apart; the road's own curve smooths between them.
BEZIER_POINT_SPACING = 6.0
# The rider must not fall off while the finish begins.
RUN_OUT_AFTER_GOAL = 20.0
# An item's box reaches this far from its centre across the road.
ITEM_HALF_LENGTH = 0.8
# Farther than this above or below the road's surface, a marker belongs to no stretch.
NEAR_ROAD_HEIGHT = 3.0
# Between samples of the centre line when placing items and the goal.
SAMPLE_STEP = 0.25

PREFABS = pathlib.Path("Assets") / "Game" / "Resources" / "Prefabs"


# Blender 3.4's glTF importer still names numpy.bool, which numpy 1.24 (Debian 12's) no longer has.
with warnings.catch_warnings():
    warnings.simplefilter("ignore", FutureWarning)
    if not hasattr(numpy, "bool"):
        numpy.bool = bool


class LevelError(Exception):
    """One line for the designer, naming the object at fault."""


def _marked(objects, key):
    return [o for o in objects if key in o.keys()]


def find_route(objects):
    routes = _marked(objects, ROUTE_KEY)
    if not routes:
        raise LevelError("no route: mark one curve object as the route (custom property 'route')")
    if len(routes) > 1:
        names = ["'%s'" % o.name for o in sorted(routes, key=lambda o: o.name)]
        if len(names) == 2:
            raise LevelError("two routes: %s and %s are both marked as the route (custom property 'route'); mark one"
                             % tuple(names))
        raise LevelError("%d routes: %s are marked as the route (custom property 'route'); mark one"
                         % (len(names), ", ".join(names)))
    route = routes[0]
    if route.type != 'CURVE':
        raise LevelError("object '%s' is marked as the route but is a %s, not a curve" % (route.name, route.type.lower()))
    return route


def _bezier_samples(spline, matrix):
    """Points along a Bézier spline about BEZIER_POINT_SPACING apart, with their radii."""
    points = spline.bezier_points
    out = [(matrix @ points[0].co, points[0].radius)]
    for a, b in zip(points[:-1], points[1:]):
        controls = [matrix @ v for v in (a.co, a.handle_right, b.handle_left, b.co)]
        fine = mathutils.geometry.interpolate_bezier(*controls, 33)
        length = sum((q - p).length for p, q in zip(fine[:-1], fine[1:]))
        pieces = max(1, round(length / BEZIER_POINT_SPACING))
        curve = mathutils.geometry.interpolate_bezier(*controls, pieces + 1)
        for k in range(1, pieces + 1):
            t = k / pieces
            out.append((curve[k], a.radius + (b.radius - a.radius) * t))
    return out


def road_points(route):
    """The road's points in Blender's frame: (position, full width, ends a stretch). Each spline of the
    curve is one stretch of road; the road stops at a spline's last point and the next spline starts
    after the gap."""
    width = float(route.get("width", DEFAULT_WIDTH))
    matrix = route.matrix_world
    points = []
    for number, spline in enumerate(route.data.splines):
        if spline.type == 'POLY':
            samples = [(matrix @ p.co.to_3d(), p.radius) for p in spline.points]
        elif spline.type == 'BEZIER':
            samples = _bezier_samples(spline, matrix)
        else:
            raise LevelError("curve '%s': spline %d is %s; draw the route with Bézier or poly splines"
                             % (route.name, number, spline.type.lower()))
        if spline.use_cyclic_u:
            raise LevelError("curve '%s': spline %d is closed; a route runs from a start to an end" % (route.name, number))
        if len(samples) < 2:
            raise LevelError("curve '%s': spline %d has one point; a stretch of road needs two" % (route.name, number))
        for k, (position, radius) in enumerate(samples):
            points.append((mathutils.Vector(position), width * radius, k == len(samples) - 1))
    if len(points) < 3:
        raise LevelError("curve '%s': a route needs at least 3 points, it has %d" % (route.name, len(points)))
    points[-1] = (points[-1][0], points[-1][1], False)
    return points


def centre_line(points):
    """The road's centre line sampled along its length: (position, plan forward, full width, length
    from the start, on the floor). Within a stretch the road is the quadratic B-spline of its points,
    reaching its first and last point in straight lines; a gap's samples are off the floor."""
    stretches, current = [], []
    for position, width, ends in points:
        current.append((position, width))
        if ends:
            stretches.append(current)
            current = []
    if current:
        stretches.append(current)

    pieces = []  # (a, b, c, width at a, width at c): a quadratic from a through b to c
    for stretch in stretches:
        p = [s[0] for s in stretch]
        w = [s[1] for s in stretch]
        if len(p) < 3:
            pieces.append((p[0], (p[0] + p[-1]) / 2, p[-1], w[0], w[-1], True))
            continue
        mid = [(p[i] + p[i + 1]) / 2 for i in range(len(p) - 1)]
        pieces.append((p[0], (p[0] + mid[0]) / 2, mid[0], w[0], (w[0] + w[1]) / 2, True))
        for i in range(len(p) - 2):
            pieces.append((mid[i], p[i + 1], mid[i + 1], (w[i] + w[i + 1]) / 2, (w[i + 1] + w[i + 2]) / 2, True))
        pieces.append((mid[-1], (mid[-1] + p[-1]) / 2, p[-1], (w[-2] + w[-1]) / 2, w[-1], True))
        pieces.append(None)  # the gap to the next stretch
    pieces.pop()

    samples, arc, previous = [], 0.0, None
    for index, piece in enumerate(pieces):
        if piece is None:
            a, c = pieces[index - 1][2], pieces[index + 1][0]
            piece = (a, (a + c) / 2, c, pieces[index - 1][4], pieces[index + 1][3], False)
        a, b, c, wa, wc, floor = piece
        chord = (c - a).length
        steps = max(1, math.ceil(chord / SAMPLE_STEP))
        for k in range(steps + 1):
            u = k / steps
            position = (1 - u) ** 2 * a + 2 * (1 - u) * u * b + u * u * c
            tangent = 2 * (1 - u) * (b - a) + 2 * u * (c - b)
            forward = mathutils.Vector((tangent.x, tangent.y, 0))
            if forward.length < 1e-6:
                forward = mathutils.Vector((c.x - a.x, c.y - a.y, 0))
            forward.normalize()
            if previous is not None:
                arc += (position - previous).length
            previous = position
            samples.append((position, forward, wa + (wc - wa) * u, arc, floor or k in (0, steps)))
    return samples


def _project(samples, location):
    """The point of the centre line nearest to a marker in plan, among the stretches within
    NEAR_ROAD_HEIGHT of its height (so a marker on a stretch passing over another belongs to the upper
    one), else nearest in space: (position, plan forward, full width, length from the start, on the
    floor), interpolated between the two samples around it."""
    def plan(s):
        return math.hypot(s[0].x - location.x, s[0].y - location.y)
    near = [k for k, s in enumerate(samples) if abs(s[0].z - location.z) <= NEAR_ROAD_HEIGHT]
    if near:
        k = min(near, key=lambda k: plan(samples[k]))
    else:
        k = min(range(len(samples)), key=lambda k: (samples[k][0] - location).length)
    best = None
    for a, b in ((k - 1, k), (k, k + 1)):
        if a < 0 or b >= len(samples):
            continue
        pa, pb = samples[a][0], samples[b][0]
        d = mathutils.Vector((pb.x - pa.x, pb.y - pa.y))
        t = 0.0 if d.length_squared < 1e-12 else (mathutils.Vector((location.x - pa.x, location.y - pa.y)).dot(d)
                                                  / d.length_squared)
        t = min(1.0, max(0.0, t))
        position = pa.lerp(pb, t)
        distance = math.hypot(position.x - location.x, position.y - location.y)
        if best is None or distance < best[0]:
            forward = samples[a][1].lerp(samples[b][1], t).normalized()
            best = (distance, (position, forward, samples[a][2] + (samples[b][2] - samples[a][2]) * t,
                               samples[a][3] + (samples[b][3] - samples[a][3]) * t, samples[a][4] and samples[b][4]))
    return best[1]


def place_item(route, samples, item):
    """Where an item stands: on the road's surface below its marker, turned across the road."""
    location = item.matrix_world.translation
    position, forward, width, arc, floor = _project(samples, location)
    right = mathutils.Vector((forward.y, -forward.x, 0))
    across = mathutils.Vector((location.x - position.x, location.y - position.y, 0)).dot(right)
    room = width / 2 - ITEM_HALF_LENGTH
    if not floor:
        where = "over the gap"
    elif abs(location.z - position.z) > NEAR_ROAD_HEIGHT:
        where = "%.1f units above or below it" % (location - position).length
    elif abs(across) > room:
        where = "%.1f units from the road's centre line (at most %.1f)" % (abs(across), room)
    else:
        return position + right * across, right
    raise LevelError("item '%s' is off the road: nearest to %.0f m along curve '%s', it stands %s"
                     % (item.name, arc, route.name, where))


def place_goal(route, samples, goal):
    """Where the goal stands: on the centre line nearest to its marker, facing along the road."""
    position, forward, width, arc, floor = _project(samples, goal.matrix_world.translation)
    left = samples[-1][3] - arc
    if left < RUN_OUT_AFTER_GOAL:
        raise LevelError("curve '%s' is too short for the goal '%s': it ends %.1f m after the goal, at least %.0f needed"
                         % (route.name, goal.name, left, RUN_OUT_AFTER_GOAL))
    return position, forward


def _facing(direction):
    """The rotation whose local +Y (the engine's forward) points along direction, Z up."""
    return direction.to_track_quat('Y', 'Z')


class QuilloLevelPreferences(bpy.types.AddonPreferences):
    bl_idname = __name__
    checkout: StringProperty(name="Quillo checkout", subtype='DIR_PATH',
                             description="The folder of the game's sources, whose prefabs the levels use",
                             default=str(pathlib.Path(__file__).resolve().parents[3]))

    def draw(self, context):
        self.layout.prop(self, "checkout")


def _prefab_folder():
    addon = bpy.context.preferences.addons.get(__name__)
    root = pathlib.Path(addon.preferences.checkout if addon else pathlib.Path(__file__).resolve().parents[3])
    if not (root / PREFABS).is_dir():
        raise LevelError("the Quillo checkout '%s' has no %s: set it in the add-on's preferences" % (root, PREFABS))
    return root / PREFABS


class _Prefab:
    """A committed prefab imported once with Blender's glTF importer: its objects by node index, and
    the file's own node names and extras, which the export writes back as they were."""

    def __init__(self, name, collection):
        path = _prefab_folder() / (name + ".gltf")
        self.gltf = json.loads(path.read_text())
        before = set(bpy.data.objects)
        bpy.ops.import_scene.gltf(filepath=str(path))
        imported = [o for o in bpy.data.objects if o not in before]
        for o in imported:
            for c in o.users_collection:
                c.objects.unlink(o)
            collection.objects.link(o)
        nodes = self.gltf["nodes"]
        root = self.gltf["scenes"][0]["nodes"][0]
        self.objects = {}

        def match(index, candidates):
            name = nodes[index].get("name", "")
            for o in candidates:
                if o.name == name or o.name.startswith(name + "."):
                    self.objects[index] = o
                    for child in nodes[index].get("children", []):
                        match(child, list(o.children))
                    return
            raise LevelError("prefab %s: the importer made no object for node '%s'" % (path.name, name))
        match(root, [o for o in imported if o.parent is None])
        self.root = root

    def place(self, name, matrix, parent, export, set_fields=None):
        """A copy of the prefab under parent with the root at matrix; set_fields changes fields of the
        root's components by type, as a level's includes do."""
        nodes = self.gltf["nodes"]

        def clone(index, new_parent):
            source = self.objects[index]
            o = source.copy()
            export.collection.objects.link(o)
            o.parent = new_parent
            o.matrix_parent_inverse = mathutils.Matrix.Identity(4)
            extras = copy.deepcopy(nodes[index].get("extras"))
            if index == self.root:
                for component in (extras or {}).get("components", []):
                    component.update((set_fields or {}).get(component["type"], {}))
            export.add(o, name if index == self.root else nodes[index].get("name", ""), extras)
            for child in nodes[index].get("children", []):
                clone(child, o)
            return o
        o = clone(self.root, parent)
        o.matrix_world = matrix
        return o


class _Export:
    """What one export adds to the scene, and the names and extras the exporter's node hook writes."""

    def __init__(self):
        self.nodes = {}
        self.data_before = {block: set(getattr(bpy.data, block)) for block in ("meshes", "materials", "images")}
        self.collection = bpy.data.collections.new("Quillo export")
        bpy.context.scene.collection.children.link(self.collection)

    def add(self, obj, name, extras):
        self.nodes[obj.name] = (name, extras)

    def empty(self, name, parent, extras, location=(0, 0, 0), sort_key=None):
        # The exporter writes children in the order of their Blender names.
        o = bpy.data.objects.new(sort_key or name, None)
        self.collection.objects.link(o)
        o.parent = parent
        o.location = location
        self.add(o, name, extras)
        return o

    def remove(self):
        for o in list(self.collection.all_objects):
            bpy.data.objects.remove(o, do_unlink=True)
        bpy.data.collections.remove(self.collection)
        # What the prefabs' import made; the designer's data stays as it was.
        for block, before in self.data_before.items():
            data = getattr(bpy.data, block)
            for item in [item for item in data if item not in before]:
                data.remove(item)


_active = None


def _road_extras(route, export_settings):
    from io_scene_gltf2.blender.exp import gltf2_blender_gather_materials
    slots = [slot.material for slot in route.material_slots if slot.material is not None]
    floor, side = (gltf2_blender_gather_materials.gather_material(m, 0, export_settings) for m in slots[:2])
    return {"components": [{
        "type": "DynamicRoad", "pointsRoot": {"node": "Points"}, "division": 12, "generateSide": True,
        "sideHeight": float(route.get("wallHeight", DEFAULT_WALL_HEIGHT)),
        "thickness": float(route.get("thickness", DEFAULT_THICKNESS)),
        # The exporter writes these materials into the file and puts their indices here.
        "floorMaterial": {"material": floor}, "sideMaterial": {"material": side},
        "physicMaterial": {"dynamicFriction": 0, "staticFriction": 0, "frictionCombine": "Minimum"}}]}


class glTF2ExportUserExtension:
    """The glTF exporter's hook: names and extras of the nodes an export added."""

    def gather_node_hook(self, node, blender_object, export_settings):
        if _active is None or blender_object is None or blender_object.name not in _active.nodes:
            return
        name, extras = _active.nodes[blender_object.name]
        node.name = name
        node.extras = extras(export_settings) if callable(extras) else extras


def export_level(filepath, context=None):
    """Exports the current scene as a level template (.gltf with its .bin and images beside it, or
    .glb). Raises LevelError with one line for the designer when the scene breaks a convention."""
    global _active
    context = context or bpy.context
    scene = context.scene
    context.view_layer.update()  # world matrices of objects a script has just moved
    objects = [o for o in scene.objects if o.visible_get()]
    route = find_route(objects)
    if len([s for s in route.material_slots if s.material is not None]) < 2:
        raise LevelError("curve '%s' needs two materials: the road's surface first, then its walls" % route.name)
    points = road_points(route)
    samples = centre_line(points)
    items = sorted(_marked(objects, ITEM_KEY), key=lambda o: o.name)
    for item in items:
        if item[ITEM_KEY] not in COLORS:
            raise LevelError("item '%s': colour %r is not one of %s" % (item.name, item[ITEM_KEY], ", ".join(COLORS)))
    goals = _marked(objects, GOAL_KEY)
    if len(goals) != 1:
        raise LevelError("no goal: mark one empty as the goal (custom property 'goal')" if not goals else
                         "two goals: %s; mark one" % ", ".join("'%s'" % g.name for g in sorted(goals, key=lambda o: o.name)))
    placed_items = [(item, place_item(route, samples, item)) for item in items]
    goal_at = place_goal(route, samples, goals[0])
    rider_color = route.get("riderColor", "Red")
    if rider_color not in COLORS:
        raise LevelError("curve '%s': riderColor %r is not one of %s" % (route.name, rider_color, ", ".join(COLORS)))

    markers = {route, *items, *goals}
    scenery = [o for o in objects if o not in markers]
    export = _Export()
    parents = {o: (o.parent, o.matrix_parent_inverse.copy()) for o in scenery if o.parent is None}
    _active = export
    try:
        name = pathlib.Path(filepath).stem
        # The scene's custom property 'lights' keeps its suns: the level is then lit by them alone.
        own_light = bool(scene.get("lights", 0))
        root = export.empty(name, None, {"components": [{"type": "Level"}], **({"lights": 1} if own_light else {})})
        road = export.empty(route.name, root, lambda settings: _road_extras(route, settings))
        points_root = export.empty("Points", road, None)
        for index, (position, width, ends) in enumerate(points):
            export.empty("P%d" % index, points_root,
                         {"components": [{"type": "RoadPoint", "width": width, "isEnd": ends}]}, location=position,
                         sort_key="Quillo point %05d" % index)

        prefabs = {n: _Prefab(n, export.collection) for n in ("Rider", "CrayonItem", "Goal")}
        start, second = points[0][0], points[1][0]
        facing = _facing(mathutils.Vector((second.x - start.x, second.y - start.y, 0)))
        rider_matrix = mathutils.Matrix.Translation(start + mathutils.Vector((0, 0, 0.05))) @ facing.to_matrix().to_4x4()
        prefabs["Rider"].place("Me", rider_matrix, root, export, {"Me": {"firstSegmentColor": rider_color}})
        for item, (position, right) in placed_items:
            matrix = mathutils.Matrix.Translation(position) @ _facing(right).to_matrix().to_4x4()
            prefabs["CrayonItem"].place(item.name, matrix, root, export, {"CrayonItem": {"color": item[ITEM_KEY]}})
        position, forward = goal_at
        goal_matrix = mathutils.Matrix.Translation(position) @ _facing(forward).to_matrix().to_4x4()
        prefabs["Goal"].place("Goal", goal_matrix, root, export)

        for o in parents:
            o.parent = root
            o.matrix_parent_inverse = mathutils.Matrix.Identity(4)
        context.view_layer.update()
        for o in scene.objects:
            o.select_set(False)
        for o in [*scenery, *(o for o in export.collection.all_objects if o.name in export.nodes)]:
            o.select_set(True)
        binary = str(filepath).endswith(".glb")
        bpy.ops.export_scene.gltf(
            filepath=str(filepath), export_format='GLB' if binary else 'GLTF_SEPARATE', use_selection=True,
            export_extras=True, export_yup=True, export_apply=True, export_animations=False,
            # The game places its own camera.
            export_cameras=False, export_lights=own_light)
    finally:
        _active = None
        for o, (parent, inverse) in parents.items():
            o.parent = parent
            o.matrix_parent_inverse = inverse
        export.remove()


def _plain(value):
    """A custom property the glTF importer made from extras, as plain Python values."""
    if hasattr(value, "to_dict"):
        return {k: _plain(v) for k, v in value.to_dict().items()}
    if isinstance(value, dict):
        return {k: _plain(v) for k, v in value.items()}
    if hasattr(value, "to_list"):
        return value.to_list()
    if isinstance(value, (list, tuple)) or (hasattr(value, "__len__") and not isinstance(value, str)):
        return [_plain(v) for v in value]
    return value


def _components(obj):
    return {c.get("type"): c for c in _plain(obj.get("components", []))}


def import_level(filepath, context=None):
    """Opens a level template (a shipped one, or one this add-on exported) with Blender's glTF importer
    and turns its game parts back into the conventions: the road into a poly route curve (a spline per
    stretch, the points' widths as radii, its materials from the file), the items and the goal into
    marked empties; the rider and the level's root go, the scenery stays as imported."""
    context = context or bpy.context
    gltf = json.loads(pathlib.Path(filepath).read_text())
    before = set(bpy.data.objects)
    bpy.ops.import_scene.gltf(filepath=str(filepath))
    imported = [o for o in bpy.data.objects if o not in before]
    collection = context.scene.collection
    doomed = set()

    def hierarchy(o):
        return [o, *o.children_recursive]

    roads = [o for o in imported if "DynamicRoad" in _components(o)]
    if len(roads) != 1:
        raise LevelError("%s: %d road nodes (DynamicRoad), not one" % (pathlib.Path(filepath).name, len(roads)))
    road = roads[0]
    fields = _components(road)["DynamicRoad"]
    points_root = next(o for o in road.children if o.name.split(".")[0] == fields["pointsRoot"]["node"])
    by_name = {o.name: o for o in points_root.children}
    node_names = [gltf["nodes"][i].get("name") for i in gltf["nodes"][[n.get("name") for n in gltf["nodes"]].index(
        fields["pointsRoot"]["node"])]["children"]]
    points = []
    for name in node_names:
        point = next(o for n, o in by_name.items() if n == name or n.startswith(name + "."))
        settings = _components(point)["RoadPoint"]
        points.append((point.matrix_world.translation.copy(), float(settings["width"]), bool(settings.get("isEnd"))))
    width = max(p[1] for p in points)
    curve = bpy.data.curves.new(road.name, 'CURVE')
    curve.dimensions = '3D'
    stretch = []
    for k, point in enumerate(points):
        stretch.append(point)
        if point[2] or k == len(points) - 1:
            spline = curve.splines.new('POLY')
            spline.points.add(len(stretch) - 1)
            for target, (position, point_width, _) in zip(spline.points, stretch):
                target.co = (*position, 1.0)
                target.radius = point_width / width
            stretch = []
    for key in ("floorMaterial", "sideMaterial"):
        reference = fields[key]["material"]
        source = gltf["materials"][reference if isinstance(reference, int) else
                                   [m.get("name") for m in gltf["materials"]].index(reference)]
        material = bpy.data.materials.new(source.get("name", key))
        material.use_nodes = True
        factor = source.get("pbrMetallicRoughness", {}).get("baseColorFactor", [1, 1, 1, 1])
        material.node_tree.nodes["Principled BSDF"].inputs["Base Color"].default_value = factor
        curve.materials.append(material)
    route = bpy.data.objects.new(road.name, curve)
    collection.objects.link(route)
    route[ROUTE_KEY] = 1
    route["width"] = width
    route["wallHeight"] = float(fields.get("sideHeight", DEFAULT_WALL_HEIGHT))
    route["thickness"] = float(fields.get("thickness", DEFAULT_THICKNESS))
    doomed.update(hierarchy(road))

    markers = []
    for o in imported:
        parts = _components(o)
        marker = None
        if "CrayonItem" in parts:
            marker = bpy.data.objects.new(o.name, None)
            marker[ITEM_KEY] = parts["CrayonItem"].get("color", "Red")
        elif "Goal" in parts:
            marker = bpy.data.objects.new(o.name, None)
            marker[GOAL_KEY] = 1
        elif "Me" in parts:
            route["riderColor"] = parts["Me"].get("firstSegmentColor", "Red")
            doomed.update(hierarchy(o))
        elif "Level" in parts:
            for child in o.children:
                world = child.matrix_world.copy()
                child.parent = None
                child.matrix_world = world
            doomed.add(o)
        if marker is not None:
            markers.append((marker, o))
            collection.objects.link(marker)
            marker.matrix_world = o.matrix_world
            doomed.update(hierarchy(o))
    names = [(route, road.name)] + [(m, o.name) for m, o in markers]
    for o in doomed:
        bpy.data.objects.remove(o, do_unlink=True)
    # The markers take the names of the nodes they replace, now free.
    for marker, name in names:
        marker.name = name
    return route


def _run(operator, action, context):
    """An operator's work on its file: a convention broken is its one line in Blender's report."""
    try:
        action(operator.filepath, context)
    except LevelError as error:
        operator.report({'ERROR'}, str(error))
        return {'CANCELLED'}
    return {'FINISHED'}


class ExportQuilloLevel(bpy.types.Operator, ExportHelper):
    """Export the scene as a Quillo level"""
    bl_idname = "export_scene.quillo_level"
    bl_label = "Export Quillo level"
    filename_ext = ".gltf"
    filter_glob: StringProperty(default="*.gltf;*.glb", options={'HIDDEN'})

    def execute(self, context):
        return _run(self, export_level, context)


class ImportQuilloLevel(bpy.types.Operator, ImportHelper):
    """Open a Quillo level template as a route curve, marked items and goal, and its scenery"""
    bl_idname = "import_scene.quillo_level"
    bl_label = "Import Quillo level"
    filter_glob: StringProperty(default="*.gltf;*.glb", options={'HIDDEN'})

    def execute(self, context):
        return _run(self, import_level, context)


def _export_menu(self, context):
    self.layout.operator(ExportQuilloLevel.bl_idname, text="Quillo level (.gltf/.glb)")


def _import_menu(self, context):
    self.layout.operator(ImportQuilloLevel.bl_idname, text="Quillo level (.gltf/.glb)")


_CLASSES = (QuilloLevelPreferences, ExportQuilloLevel, ImportQuilloLevel)


def register():
    for cls in _CLASSES:
        bpy.utils.register_class(cls)
    bpy.types.TOPBAR_MT_file_export.append(_export_menu)
    bpy.types.TOPBAR_MT_file_import.append(_import_menu)


def unregister():
    bpy.types.TOPBAR_MT_file_import.remove(_import_menu)
    bpy.types.TOPBAR_MT_file_export.remove(_export_menu)
    for cls in reversed(_CLASSES):
        bpy.utils.unregister_class(cls)
