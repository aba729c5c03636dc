"""A Halo map's level brought into the scene: exported by vexlan-cli, read by Blender's glTF
importer, lit as Vexlan's Lit mode shows it, and remembered by the scene."""
import os
import shutil
import tempfile

import bpy

from . import cli, gltf_import, lighting

MAP_KEY = "vexlan_map"          # the scene's map: where Export > Back to Halo Map writes
BITMAPS_KEY = "vexlan_bitmaps"  # the bitmaps.map it was read with, when one was named


def bitmaps_arguments(scene):
    bitmaps = scene.get(BITMAPS_KEY, "")
    return ["--bitmaps", bitmaps] if bitmaps else []


def show_lit(context):
    """The scene shown as the game lights it: colours as stored (no Filmic curve), and the 3D
    views in Material Preview, which shows the materials' own glow."""
    settings = context.scene.view_settings
    settings.view_transform = "Standard"
    settings.look = "None"
    for window in context.window_manager.windows:
        for area in window.screen.areas:
            for space in area.spaces if area.type == "VIEW_3D" else []:
                if space.type == "VIEW_3D":
                    space.shading.type = "MATERIAL"


def import_map(context, map_path, cli_path, bitmaps="", lit=True, objects=True):
    """Imports the level of `map_path` into the scene; gives what vexlan-cli said of the export."""
    map_path = os.path.abspath(map_path)
    arguments = ["--all-bsps"] + (["--lighting"] if lit else []) + \
        ([] if objects else ["--no-objects"])
    if bitmaps:
        arguments += ["--bitmaps", os.path.abspath(bitmaps)]
    folder = tempfile.mkdtemp(prefix="vexlan-")
    try:
        glb = os.path.join(folder, os.path.splitext(os.path.basename(map_path))[0] + ".glb")
        _, said = cli.run(cli_path, "export-gltf", map_path, glb, *arguments)
        before = set(bpy.data.materials)
        with gltf_import.numpy_bool_for_gltf():
            result = bpy.ops.import_scene.gltf(filepath=glb)
        if "FINISHED" not in result:
            raise cli.CliError(f"Blender's glTF importer could not read {glb}")
        atlas = lighting.load_atlas(glb) if lit else None
        for material in set(bpy.data.materials) - before:
            lighting.glow(material, atlas)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    scene = context.scene
    scene[MAP_KEY] = map_path
    scene[BITMAPS_KEY] = os.path.abspath(bitmaps) if bitmaps else ""
    show_lit(context)
    return said.strip()
