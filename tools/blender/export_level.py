"""Exports the opened .blend file as a Quillo level, without Blender's window:

    blender -b LEVEL.blend --python tools/blender/export_level.py -- OUTPUT.gltf|OUTPUT.glb

A scene that breaks a convention of docs/levels-in-blender.md prints one line naming the object on
stderr and exits with status 1.
"""

import pathlib
import sys

import addon_utils

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
addon_utils.enable("quillo_level", default_set=True)
import quillo_level  # noqa: E402

args = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
if len(args) != 1:
    sys.exit("usage: blender -b LEVEL.blend --python tools/blender/export_level.py -- OUTPUT.gltf")
try:
    quillo_level.export_level(args[0])
except quillo_level.LevelError as error:
    print(error, file=sys.stderr)
    sys.exit(1)
