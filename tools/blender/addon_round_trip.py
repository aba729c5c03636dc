"""The add-on's way there and back, without a window, as a user would take it:
    blender -b --factory-startup -P tools/blender/addon_round_trip.py -- MAP [--cli VEXLAN-CLI]
        [EDIT ...] [--again EDIT ...]
enables the add-on of this folder, imports MAP with File > Import > Halo Map (.map), makes the
edits (those of edit_gltf.py: --move NAME DX,DY,DZ, --turn NAME DEGREES, --duplicate NAME
DX,DY,DZ, --raise X,Y RADIUS HEIGHT, --delete NAME) and brings them back with File > Export > Back
to Halo Map, confirmed: MAP is changed and saved. With --again, MAP as it is then is kept as
MAP.first, the edits after --again are made and brought back as well, and then the way back is
taken once more with nothing changed in between. Prints what the import wired and what came back.
This is vexlan's add-on test."""
import os
import shutil
import sys

import addon_utils
import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import edit_gltf  # noqa: E402
from vexlan_halo_map import level  # noqa: E402


def lit_materials():
    """The materials that glow with their base colour times the lightmap atlas."""
    return sorted(m.name for m in bpy.data.materials
                  if m.use_nodes and "Vexlan lightmap" in m.node_tree.nodes and
                  m.node_tree.nodes["Vexlan lightmap"].image is not None)


def main():
    args = sys.argv[sys.argv.index("--") + 1:]
    cli = ""
    if "--cli" in args:
        at = args.index("--cli")
        cli = os.path.abspath(args[at + 1])
        del args[at:at + 2]
    map_path, edits = args[0], args[1:]
    again = []
    if "--again" in edits:
        at = edits.index("--again")
        edits, again = edits[:at], edits[at + 1:]
    bpy.ops.wm.read_factory_settings(use_empty=True)
    if addon_utils.enable("vexlan_halo_map", default_set=True) is None:
        sys.exit("the add-on could not be enabled")
    bpy.context.preferences.addons["vexlan_halo_map"].preferences.vexlan_cli = cli
    if "FINISHED" not in bpy.ops.import_scene.halo_map(filepath=map_path):
        sys.exit("the import failed")
    scene = bpy.context.scene
    print(f"remembered map: {scene[level.MAP_KEY]}")
    print(f"view transform: {scene.view_settings.view_transform}")
    print(f"lit materials: {len(lit_materials())}")
    scale = edit_gltf.metres_per_unit()
    edit_gltf.apply_edits(edits, scale)
    back()
    if again:
        shutil.copyfile(map_path, map_path + ".first")
        edit_gltf.apply_edits(again, scale)
        back()
        back()  # the scene now is what the map holds


def back():
    if "FINISHED" not in bpy.ops.export_scene.halo_map_back():
        sys.exit("the way back failed")


main()
