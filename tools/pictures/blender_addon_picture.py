"""Imports a map with the repository's Blender add-on and renders one picture of it, for
scripts/pictures:
    blender -b --factory-startup -P tools/pictures/blender_addon_picture.py -- \
        ADDON MAP OUT.png EYE TARGET
ADDON is the add-on's file (its __init__.py when it is a package); EYE and TARGET are map
coordinates "x,y,z" (world units, z up). The import is the add-on's operator of File > Import
(the one it registers whose name begins with "import"); the level is lit only by what the add-on
gives its materials, as the game lights it, under a sky that lights nothing."""
import importlib
import os
import sys

import bpy
import numpy

# Blender 3.4's glTF importer, which an add-on may call, still uses numpy.bool, which numpy 1.24
# no longer has.
numpy.bool = bool

METRES_PER_UNIT = 3.048  # the export's scale, which the add-on's import keeps


def map_point(text):
    return [float(v) * METRES_PER_UNIT for v in text.split(",")]


def register_addon(path):
    """Registers the add-on as Blender would, from its folder, and returns its module's name."""
    folder = os.path.dirname(os.path.abspath(path))
    if os.path.basename(path) == "__init__.py":
        name = os.path.basename(folder)
        folder = os.path.dirname(folder)
    else:
        name = os.path.splitext(os.path.basename(path))[0]
    sys.path.insert(0, folder)
    importlib.import_module(name).register()
    return name


def import_operator(module):
    for operator in bpy.types.Operator.__subclasses__():
        idname = getattr(operator, "bl_idname", "")
        if operator.__module__.split(".")[0] == module and idname.startswith("import"):
            category, name = idname.split(".", 1)
            return getattr(getattr(bpy.ops, category), name)
    raise SystemExit(f"the add-on {module} registers no import operator")


def main():
    addon, source, out, eye, target = sys.argv[sys.argv.index("--") + 1:][:5]
    bpy.ops.wm.read_factory_settings(use_empty=True)
    operator = import_operator(register_addon(addon))
    result = operator(filepath=os.path.abspath(source))
    if "FINISHED" not in result:
        raise SystemExit(f"the add-on's import ended {result}")
    scene = bpy.context.scene
    print(f"imported {len(scene.objects)} objects")

    camera = bpy.data.objects.new("Camera", bpy.data.cameras.new("Camera"))
    camera.data.lens = 28
    camera.data.clip_end = 5000
    camera.location = map_point(eye)
    aim = bpy.data.objects.new("Aim", None)
    aim.location = map_point(target)
    for thing in (camera, aim):
        scene.collection.objects.link(thing)
    track = camera.constraints.new("TRACK_TO")
    track.target = aim
    track.track_axis = "TRACK_NEGATIVE_Z"
    track.up_axis = "UP_Y"
    scene.camera = camera

    # The sky colours what is seen of it and lights nothing: the add-on's lightmaps light the level.
    world = bpy.data.worlds.new("Sky")
    world.use_nodes = True
    nodes, links = world.node_tree.nodes, world.node_tree.links
    nodes["Background"].inputs[0].default_value = (0.55, 0.7, 0.9, 1)
    light_path = nodes.new("ShaderNodeLightPath")
    mix = nodes.new("ShaderNodeMixShader")
    dark = nodes.new("ShaderNodeBackground")
    dark.inputs[0].default_value = (0, 0, 0, 1)
    links.new(light_path.outputs["Is Camera Ray"], mix.inputs[0])
    links.new(dark.outputs[0], mix.inputs[1])
    links.new(nodes["Background"].outputs[0], mix.inputs[2])
    links.new(mix.outputs[0], nodes["World Output"].inputs["Surface"])
    scene.world = world

    scene.render.engine = "CYCLES"
    scene.cycles.device = "CPU"
    scene.cycles.samples = 32
    scene.cycles.use_denoising = False  # Debian's Blender is built without a denoiser
    scene.render.resolution_x = 800
    scene.render.resolution_y = 533
    scene.render.filepath = os.path.abspath(out)
    bpy.ops.render.render(write_still=True)


main()
