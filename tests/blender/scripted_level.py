"""A small level built in Blender by script, the way a designer would draw it: a route curve with a loop
that passes under its own start, three items, a goal, a sky, a ground and two textured scenery meshes.

    blender -b --factory-startup --python tests/blender/scripted_level.py -- save LEVEL.blend
    blender -b --factory-startup --python tests/blender/scripted_level.py -- low-crossing OUT.gltf|OUT.glb
    blender -b --factory-startup --python tests/blender/scripted_level.py -- render OUT.png
    blender -b --factory-startup --python tests/blender/scripted_level.py -- bad-input

"save" writes the scene as a designer would leave it, for tools/blender/export_level.py. "low-crossing"
exports the level with its lower pass raised, so that it has too little room under the upper one, for
the level checker to find. "bad-input" checks that an export leaves the scene as it was, then breaks
the scene one convention at a time and checks that the export refuses each with its one line.
"""

import math
import os
import pathlib
import sys
import tempfile

import addon_utils
import bpy
import mathutils

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools" / "blender"))
addon_utils.enable("quillo_level", default_set=True)
import quillo_level  # noqa: E402

# The route in Blender's frame (x right, y forward, z up): a straight start, a loop to the right that
# comes back under the start, and a run out to the left.
ROUTE = [(0, -30, 9.0), (0, -18, 8.76), (0, -6, 8.52), (0, 6, 8.28), (0, 18, 8.04), (0, 30, 7.8),
         (3.3, 41.5, 7.57), (12.1, 49.7, 7.33), (23.9, 51.9, 7.1), (35.1, 47.6, 6.86), (42.4, 38.1, 6.63),
         (43.7, 26.2, 6.4), (38.4, 15.4, 5.35), (28.3, 8.9, 3.48), (16.3, 8.7, 1.56), (3.4, 12.2, 1.22),
         (-9.5, 15.7, 0.95), (-22.3, 19.1, 0.7), (-32.7, 20.0, 0.49), (-42.8, 17.3, 0.28),
         (-51.3, 11.3, 0.06), (-60.7, 1.9, -0.2), (-70.2, -7.5, -0.47), (-79.6, -16.9, -0.73)]
# Items between these route points, and the goal on this one.
ITEMS = [(2, "Blue"), (6, "Yellow"), (10, "Green")]
GOAL_AT = 16
GROUND = -11.0


def clear_scene():
    for o in list(bpy.data.objects):
        bpy.data.objects.remove(o, do_unlink=True)


def material(name, color, texture=None, alpha=1.0):
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    bsdf = m.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (*color, 1.0)
    bsdf.inputs["Roughness"].default_value = 1.0
    m.diffuse_color = (*color, alpha)  # the viewport's colour
    if texture is not None:
        node = m.node_tree.nodes.new("ShaderNodeTexImage")
        node.image = texture
        m.node_tree.links.new(node.outputs["Color"], bsdf.inputs["Base Color"])
    if alpha < 1.0:
        bsdf.inputs["Alpha"].default_value = alpha
        m.blend_method = 'BLEND'
    return m


def mesh_object(name, add, material_, location, **kwargs):
    add(location=location, **kwargs)
    o = bpy.context.active_object
    o.name = name
    o.data.materials.append(material_)
    return o


def midpoint(i):
    a, b = ROUTE[i], ROUTE[i + 1]
    return tuple((a[k] + b[k]) / 2 for k in range(3))


def build():
    clear_scene()
    curve = bpy.data.curves.new("Route", 'CURVE')
    curve.dimensions = '3D'
    curve.bevel_depth = 1.0  # seen in the viewport only: the route curve is not exported
    # A Bézier curve through the points, smooth at each (handles along the neighbours' chord).
    spline = curve.splines.new('BEZIER')
    spline.bezier_points.add(len(ROUTE) - 1)
    for k, point in enumerate(spline.bezier_points):
        before, after = mathutils.Vector(ROUTE[max(k - 1, 0)]), mathutils.Vector(ROUTE[min(k + 1, len(ROUTE) - 1)])
        point.co = ROUTE[k]
        point.handle_left_type = point.handle_right_type = 'ALIGNED'
        point.handle_left = point.co - (after - before) / 6
        point.handle_right = point.co + (after - before) / 6
    route = bpy.data.objects.new("Route", curve)
    bpy.context.scene.collection.objects.link(route)
    route["route"] = 1
    route["width"] = 10.0
    route["wallHeight"] = 0.8
    curve.materials.append(material("Asphalt", (0.42, 0.36, 0.5)))
    curve.materials.append(material("Kerb", (0.95, 0.55, 0.35)))

    for number, (at, color) in enumerate(ITEMS):
        x, y, z = midpoint(at)
        rgb = {"Blue": (0.2, 0.4, 1.0), "Yellow": (1.0, 0.85, 0.1), "Green": (0.2, 0.8, 0.3)}[color]
        item = mesh_object("Item%d" % number, bpy.ops.mesh.primitive_cylinder_add, material("Item%s" % color, rgb),
                           (x, y, z + 1.5), radius=0.6, depth=3, rotation=(0, math.pi / 2, 0))
        item["item"] = color
    goal = bpy.data.objects.new("Goal", None)
    goal.empty_display_type = 'CUBE'
    goal.location = ROUTE[GOAL_AT]
    bpy.context.scene.collection.objects.link(goal)
    goal["goal"] = 1

    grid = bpy.data.images.new("Checker", 64, 64)
    grid.generated_type = 'COLOR_GRID'
    sky = mesh_object("Sky", bpy.ops.mesh.primitive_cube_add, material("Sky", (0.98, 0.78, 0.6)), (0, 0, 0), size=1)
    sky.scale = (900, 900, 500)
    sky.active_material["shader"] = "UnlitColor"
    sky.active_material["renderQueue"] = 1000
    sky.active_material.use_backface_culling = False
    mesh_object("Ground", bpy.ops.mesh.primitive_plane_add, material("Ground", (0.5, 0.62, 0.42)), (0, 0, GROUND),
                size=900)
    mesh_object("Crate", bpy.ops.mesh.primitive_cube_add, material("Crate", (1, 1, 1), grid), (25, 30, GROUND + 5),
                size=10)
    mesh_object("Tower", bpy.ops.mesh.primitive_cylinder_add, material("Glass", (0.7, 0.9, 1.0), grid, alpha=0.6),
                (11, -6, GROUND + 12), radius=2.5, depth=24)
    # The level keeps its own sun (the scene's 'lights'), so the game lights it by that alone.
    sun = bpy.data.objects.new("Sun", bpy.data.lights.new("Sun", 'SUN'))
    sun.data.energy = 0.9
    sun.rotation_euler = (math.radians(35), 0, math.radians(-30))
    bpy.context.scene.collection.objects.link(sun)
    bpy.context.scene["lights"] = 1
    bpy.context.view_layer.update()
    return route


def scene_state():
    """What an export must leave as it was: every object's name, parent and placement, and the data."""
    objects = sorted((o.name, o.parent.name if o.parent else None, tuple(tuple(r) for r in o.matrix_world))
                     for o in bpy.data.objects)
    data = {block: sorted(d.name for d in getattr(bpy.data, block))
            for block in ("meshes", "materials", "images", "collections")}
    return objects, data


def export(path):
    try:
        quillo_level.export_level(path)
    except quillo_level.LevelError as error:
        sys.exit("scripted level: %s" % error)


def render(path):
    """A Workbench render from above and behind the start, as the level looks in the viewport."""
    scene = bpy.context.scene
    bpy.data.objects["Sky"].hide_render = True
    camera = bpy.data.objects.new("View", bpy.data.cameras.new("View"))
    scene.collection.objects.link(camera)
    camera.location = (-14, -62, 72)
    camera.rotation_euler = (math.radians(40), 0, math.radians(-6))
    camera.data.lens = 24
    scene.camera = camera
    scene.render.engine = 'BLENDER_WORKBENCH'
    scene.display.shading.color_type = 'TEXTURE'
    scene.display.shading.light = 'STUDIO'
    scene.render.resolution_x, scene.render.resolution_y = 960, 600
    scene.render.filepath = path
    bpy.ops.render.render(write_still=True)


def bad_input():
    """Each case breaks the scripted scene one way; the export must refuse with the expected line."""
    def no_route():
        del bpy.data.objects["Route"]["route"]

    def two_routes():
        copy = bpy.data.objects["Route"].copy()
        copy.name = "Route copy"
        bpy.context.scene.collection.objects.link(copy)

    def item_off_road():
        bpy.data.objects["Item1"].location.x -= 12

    def short_curve():
        bpy.data.objects["Goal"].location = midpoint(len(ROUTE) - 2)

    cases = [
        (no_route, "no route: mark one curve object as the route (custom property 'route')"),
        (two_routes, "two routes: 'Route' and 'Route copy' are both marked as the route (custom property 'route'); "
                     "mark one"),
        (item_off_road, "item 'Item1' is off the road: nearest to "),
        (short_curve, "curve 'Route' is too short for the goal 'Goal': it ends "),
    ]
    folder = tempfile.mkdtemp()
    build()
    before = scene_state()
    export(os.path.join(folder, "Level0.gltf"))
    failures = [] if scene_state() == before else ["the export changed the scene"]
    for case, expected in cases:
        build()
        case()
        try:
            quillo_level.export_level(os.path.join(folder, "Level0.gltf"))
            failures.append("%s: exported" % case.__name__)
        except quillo_level.LevelError as error:
            if not str(error).startswith(expected):
                failures.append("%s: %r, expected %r" % (case.__name__, str(error), expected))
            else:
                print("bad input %s: %s" % (case.__name__, error))
    if failures:
        sys.exit("scripted level: " + "; ".join(failures))


def main():
    args = sys.argv[sys.argv.index("--") + 1:]
    build()
    if args[0] == "save":
        bpy.ops.wm.save_as_mainfile(filepath=args[1])
    elif args[0] == "low-crossing":
        # The loop's last points before the lower pass, raised towards the start above them.
        route = bpy.data.objects["Route"].data.splines[0]
        for index in (14, 15, 16):
            route.bezier_points[index].co.z += 5.0
        export(args[1])
    elif args[0] == "render":
        render(args[1])
    elif args[0] == "bad-input":
        bad_input()
    else:
        sys.exit("scripted level: unknown mode %r" % args[0])


main()
