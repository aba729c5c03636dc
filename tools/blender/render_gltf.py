"""Imports a glTF file into an empty Blender scene and renders one picture of it with Cycles:
    blender -b --factory-startup -P tools/blender/render_gltf.py -- IN.glb OUT.png [EYE TARGET]
        [--baked]
EYE and TARGET are map coordinates "x,y,z" (world units, z up; the export's 3.048 m per unit).
With --baked the level's own light is the only light, as in the game: every material glows with
its base colour times its lightmap (an export's --lighting writes the lightmap atlas and the
vertex colours; the add-on's wiring, vexlan_halo_map/lighting.py, is used), and neither sun nor
sky lights it.
This is how docs/blender-canyon.png was made from
`vexlan-cli export-gltf demo/canyon.map canyon.glb --lighting`, with --baked."""
import math
import os
import sys

import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from vexlan_halo_map import gltf_import, lighting  # noqa: E402

METRES_PER_UNIT = 3.048


def map_point(text):
    return [float(v) * METRES_PER_UNIT for v in text.split(",")]


def aimed_camera(scene, eye, target):
    """The scene's camera at `eye` (metres), looking at `target` with the map's z up."""
    camera = bpy.data.objects.new("Camera", bpy.data.cameras.new("Camera"))
    camera.location = eye
    aim = bpy.data.objects.new("Aim", None)
    aim.location = target
    for thing in (camera, aim):
        scene.collection.objects.link(thing)
    track = camera.constraints.new("TRACK_TO")
    track.target = aim
    track.track_axis = "TRACK_NEGATIVE_Z"
    track.up_axis = "UP_Y"
    scene.camera = camera
    return camera


def main():
    args = sys.argv[sys.argv.index("--") + 1:]
    baked = "--baked" in args
    args = [a for a in args if a != "--baked"]
    source, out = args[0], args[1]
    eye = map_point(args[2] if len(args) > 2 else "45,-75,55")
    target = map_point(args[3] if len(args) > 3 else "0,25,4")

    bpy.ops.wm.read_factory_settings(use_empty=True)
    with gltf_import.numpy_bool_for_gltf():
        bpy.ops.import_scene.gltf(filepath=source)
    scene = bpy.context.scene
    print(f"imported {len(scene.objects)} objects, {len(bpy.data.images)} images")

    # Blender's importer turns glTF's y-up back into z-up, so map coordinates are Blender's.
    camera = aimed_camera(scene, eye, target)
    camera.data.lens = 28
    camera.data.clip_end = 5000

    world = bpy.data.worlds.new("Sky")
    world.use_nodes = True
    world.node_tree.nodes["Background"].inputs[0].default_value = (0.55, 0.7, 0.9, 1)
    world.node_tree.nodes["Background"].inputs[1].default_value = 0.8
    scene.world = world
    if baked:
        atlas = lighting.load_atlas(source)
        for material in bpy.data.materials:
            lighting.glow(material, atlas)
        scene.view_settings.view_transform = "Standard"  # colours as stored, as the game shows them
        # The sky colours what is seen of it, and lights nothing.
        light_path = world.node_tree.nodes.new("ShaderNodeLightPath")
        mix = world.node_tree.nodes.new("ShaderNodeMixShader")
        dark = world.node_tree.nodes.new("ShaderNodeBackground")
        dark.inputs[0].default_value = (0, 0, 0, 1)
        output = world.node_tree.nodes["World Output"]
        links = world.node_tree.links
        links.new(light_path.outputs["Is Camera Ray"], mix.inputs[0])
        links.new(dark.outputs[0], mix.inputs[1])
        links.new(world.node_tree.nodes["Background"].outputs[0], mix.inputs[2])
        links.new(mix.outputs[0], output.inputs["Surface"])
    else:
        sun = bpy.data.objects.new("Sun", bpy.data.lights.new("Sun", "SUN"))
        sun.data.energy = 4
        sun.rotation_euler = (math.radians(40), math.radians(15), math.radians(30))
        scene.collection.objects.link(sun)

    scene.render.engine = "CYCLES"
    scene.cycles.device = "CPU"
    scene.cycles.samples = 32
    scene.cycles.use_denoising = False  # Debian's Blender is built without a denoiser
    scene.render.resolution_x = 800
    scene.render.resolution_y = 533
    scene.render.filepath = out
    bpy.ops.render.render(write_still=True)


if __name__ == "__main__":
    main()
