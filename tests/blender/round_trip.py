"""Opens a level template with the add-on's import (Blender's glTF importer underneath) and exports it
again through the add-on:

    blender -b --factory-startup --python tests/blender/round_trip.py -- LEVEL.gltf OUT.gltf
"""

import pathlib
import sys

import addon_utils
import bpy

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools" / "blender"))
addon_utils.enable("quillo_level", default_set=True)
import quillo_level  # noqa: E402

source, output = sys.argv[sys.argv.index("--") + 1:]
for o in list(bpy.data.objects):
    bpy.data.objects.remove(o, do_unlink=True)
try:
    quillo_level.import_level(source)
    quillo_level.export_level(output)
except quillo_level.LevelError as error:
    sys.exit("round trip: %s" % error)
