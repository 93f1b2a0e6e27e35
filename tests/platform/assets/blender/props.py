# Builds a small scene in Blender and exports it with Blender's own glTF exporter, as a designer's
# file would come: the loader's tests read the output, and never need Blender to run.
#
# Regenerate (Blender 3.4, Debian's `blender`), from the repository root:
#   blender -b --factory-startup --python tests/platform/assets/blender/props.py
# It writes tests/platform/assets/Assets/Resources/Blender/: Props.gltf + Props.bin + Sign.png
# (text glTF with its files beside it) and PropsBinary.glb (the same scene as binary glTF).
import math
import os

import bpy

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "Assets", "Resources", "Blender")

bpy.ops.wm.read_factory_settings(use_empty=True)
scene = bpy.context.scene


def principled(name):
    material = bpy.data.materials.new(name)
    material.use_nodes = True
    return material, material.node_tree.nodes["Principled BSDF"]


def mesh_object(name, make, location, material, parent):
    make()
    obj = bpy.context.active_object
    obj.name = name
    obj.data.name = name
    obj.location = location
    obj.data.materials.append(material)
    obj.parent = parent
    return obj


# The root: every object hangs below it, since a prefab has one root. Its "lights" flag makes the
# sun the scene's light.
bpy.ops.object.empty_add(type="PLAIN_AXES", location=(0, 0, 0))
root = bpy.context.active_object
root.name = "Level"
root["lights"] = True

# Base colour only, at a known place: Blender (2, 3, 1) is +x right, +y away from the front view,
# +z up.
paint, bsdf = principled("Paint")
bsdf.inputs["Base Color"].default_value = (0.8, 0.2, 0.1, 1.0)
mesh_object("Crate", lambda: bpy.ops.mesh.primitive_cube_add(size=1), (2, 3, 1), paint, root)

# A 2 × 2 image whose corners tell its orientation: red bottom left, green bottom right, blue top
# left, white top right (Blender's pixels run bottom row first).
image = bpy.data.images.new("Sign", 2, 2, alpha=False)
image.pixels = [1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1]
image.filepath_raw = os.path.join(OUT, "Sign.png")
image.file_format = "PNG"
image.save()
sign, bsdf = principled("Sign")
texture = sign.node_tree.nodes.new("ShaderNodeTexImage")
texture.image = image
texture.interpolation = "Closest"
sign.node_tree.links.new(texture.outputs["Color"], bsdf.inputs["Base Color"])
# A plane lying flat, its image read from above: UV (0, 0) at Blender's (-1, -1).
mesh_object("Sign", lambda: bpy.ops.mesh.primitive_plane_add(size=2), (0, 0, 0), sign, root)

# The same image repeated: a Mapping node scales and moves the uv, which Blender writes as
# KHR_texture_transform. UV (u, v) reads the image at (2u + 0.5, 2v + 0.25).
tiles, bsdf = principled("Tiles")
mapping = tiles.node_tree.nodes.new("ShaderNodeMapping")
mapping.inputs["Location"].default_value = (0.5, 0.25, 0)
mapping.inputs["Scale"].default_value = (2, 2, 1)
coordinates = tiles.node_tree.nodes.new("ShaderNodeTexCoord")
tiled = tiles.node_tree.nodes.new("ShaderNodeTexImage")
tiled.image = image
tiles.node_tree.links.new(coordinates.outputs["UV"], mapping.inputs["Vector"])
tiles.node_tree.links.new(mapping.outputs["Vector"], tiled.inputs["Vector"])
tiles.node_tree.links.new(tiled.outputs["Color"], bsdf.inputs["Base Color"])
mesh_object("Floor", lambda: bpy.ops.mesh.primitive_plane_add(size=2), (4, 0, 0), tiles, root)

# See-through, and cut out.
glass, bsdf = principled("Glass")
bsdf.inputs["Base Color"].default_value = (0.6, 0.8, 1.0, 1.0)
bsdf.inputs["Alpha"].default_value = 0.25
glass.blend_method = "BLEND"
mesh_object("Window", lambda: bpy.ops.mesh.primitive_cube_add(size=1), (-2, 0, 1), glass, root)
leaf, bsdf = principled("Leaf")
bsdf.inputs["Alpha"].default_value = 0.5
leaf.blend_method = "CLIP"
leaf.alpha_threshold = 0.3
mesh_object("Bush", lambda: bpy.ops.mesh.primitive_plane_add(size=1), (-2, 2, 0.5), leaf, root)

# Glowing beyond white: Blender writes KHR_materials_emissive_strength.
glow, bsdf = principled("Glow")
bsdf.inputs["Emission"].default_value = (1.0, 0.9, 0.5, 1.0)
bsdf.inputs["Emission Strength"].default_value = 4.0
mesh_object("Lamp", lambda: bpy.ops.mesh.primitive_cube_add(size=0.5), (0, 4, 2), glow, root)

# An empty with custom properties: they become its node's extras.
bpy.ops.object.empty_add(type="ARROWS", location=(1, -2, 0))
marker = bpy.context.active_object
marker.name = "Marker"
marker.parent = root
marker["layer"] = 3
marker["components"] = [{"type": "Probe", "lookFor": "Level"}]
marker["note"] = "placed by hand"

bpy.ops.object.camera_add(location=(0, -8, 5), rotation=(math.radians(60), 0, 0))
bpy.context.active_object.name = "View"
bpy.context.active_object.parent = root

# A sun shining straight down (Blender's lights shine along their local -z).
bpy.ops.object.light_add(type="SUN", location=(0, 0, 10))
sun = bpy.context.active_object
sun.name = "Sun"
sun.data.color = (1.0, 0.9, 0.8)
sun.data.energy = 2.0
sun.parent = root

# A point light, which the engine cannot draw.
bpy.ops.object.light_add(type="POINT", location=(0, 4, 3))
bpy.context.active_object.name = "Bulb"
bpy.context.active_object.parent = root

common = dict(
    export_extras=True,
    export_yup=True,
    export_lights=True,
    export_cameras=True,
    export_apply=True,
)
bpy.ops.export_scene.gltf(filepath=os.path.join(OUT, "Props.gltf"), export_format="GLTF_SEPARATE", **common)
bpy.ops.export_scene.gltf(filepath=os.path.join(OUT, "PropsBinary.glb"), export_format="GLB", **common)
