"""Measures how closely Blender shows a lit glTF export as Vexlan's Lit mode draws the map:
    blender -b --factory-startup -P tools/blender/measure_lit.py -- MAP [--cli VEXLAN-CLI]
        [--out DIR] [--size WxH]
It exports MAP with `vexlan-cli export-gltf --lighting`, renders it in Blender with Cycles, every
material glowing with its base colour times its light and nothing else lighting it, and renders
the same views with `vexlan-cli render --mode 5`, from three cameras: the README's, from above and
under the bridge (of the demo level). The light is taken two ways: the vertex colours (COLOR_0, as
any glTF viewer shows them) and the lightmap atlas at TEXCOORD_1 (as the add-on wires it).
A pixel agrees when each of its channels is within 10 % of Vexlan's, or within 3 levels of 255
where that is more (8-bit rounding). The sky (no geometry in Blender) and the boxes that only
Vexlan draws (object bounds and markers, in the class colours of gl/ObjectDrawer.cpp) are left out.
Both pictures are taken as pixel averages: Vexlan's rendered at twice the size and averaged 2 x 2,
Blender's with 16 samples a pixel.
Prints one line per camera and way, and the pictures and masks go to DIR."""
import os
import subprocess
import sys
import tempfile

import bpy
import numpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import render_gltf  # noqa: E402
from vexlan_halo_map import gltf_import, lighting  # noqa: E402

METRES_PER_UNIT = 3.048
FAR = 1000.0  # world units, for both renderers
CAMERAS = [  # name, eye, target (world units, z up)
    ("readme", (45, -75, 55), (0, 25, 4)),
    ("above", (0, -40, 150), (0, 0, 0)),
    ("under-bridge", (2, 22, 7), (14, 40, 15)),
]
# Vexlan's object class colours (gl/ObjectDrawer.cpp), as its boxes and markers draw them.
CLASS_COLOURS = [(0.5, 0.3, 0.3), (0.0, 0.5, 0.0), (0.5, 0.7, 0.8), (0.0, 0.0, 0.5),
                 (0.8, 0.5, 0.0), (0.3, 0.5, 0.6), (0.7, 0.7, 0.2), (0.6, 0.3, 0.7),
                 (0.9, 0.6, 0.5)]
BOX_SHADES = (1.0, 0.8, 0.6, 0.4)


def arguments():
    args = sys.argv[sys.argv.index("--") + 1:]
    options = {"--cli": "vexlan-cli", "--out": None, "--size": "640x400"}
    positional = []
    i = 0
    while i < len(args):
        if args[i] in options:
            options[args[i]] = args[i + 1]
            i += 2
        else:
            positional.append(args[i])
            i += 1
    if len(positional) != 1:
        sys.exit(__doc__)
    width, height = (int(v) for v in options["--size"].split("x"))
    out = options["--out"] or tempfile.mkdtemp(prefix="vexlan-measure-")
    os.makedirs(out, exist_ok=True)
    return positional[0], options["--cli"], out, width, height


def run(command):
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"{' '.join(command)} failed: {result.stderr.strip()}")


def read_png(path):
    """Rows top first, channels 0..1 as stored (no colour conversion)."""
    image = bpy.data.images.load(path)
    image.colorspace_settings.name = "Non-Color"
    width, height = image.size
    pixels = numpy.empty(width * height * 4, dtype=numpy.float32)
    image.pixels.foreach_get(pixels)
    bpy.data.images.remove(image)
    return pixels.reshape(height, width, 4)[::-1]


def vexlan_picture(cli, map_path, out, name, eye, target, width, height):
    path = os.path.join(out, f"vexlan-{name}.png")
    run([cli, "render", map_path, path, "--mode", "5", "--far", str(FAR),
         "--eye", ",".join(map(str, eye)), "--at", ",".join(map(str, target)),
         "--size", f"{2 * width}x{2 * height}"])
    big = read_png(path)[:, :, :3]
    boxes = numpy.zeros(big.shape[:2], dtype=bool)
    for colour in CLASS_COLOURS:
        for shade in BOX_SHADES:
            want = numpy.array(colour) * shade
            boxes |= numpy.all(numpy.abs(big - want) <= 2.5 / 255, axis=2)
    small = big.reshape(height, 2, width, 2, 3).mean(axis=(1, 3))
    boxed = boxes.reshape(height, 2, width, 2).any(axis=(1, 3))
    return small, boxed


def place_camera(scene, eye, target, width, height):
    camera = scene.camera
    camera.location = [v * METRES_PER_UNIT for v in eye]
    scene.objects["Aim"].location = [v * METRES_PER_UNIT for v in target]
    scene.render.resolution_x = width
    scene.render.resolution_y = height


def set_up_scene(glb):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    with gltf_import.numpy_bool_for_gltf():
        bpy.ops.import_scene.gltf(filepath=glb)
    scene = bpy.context.scene
    camera = render_gltf.aimed_camera(scene, (0, 0, 0), (0, 1, 0))
    # gluPerspective(45, ...) with gluLookAt's up (0, 0, 1), as the 3D view has it.
    camera.data.sensor_fit = "VERTICAL"
    camera.data.angle_y = numpy.radians(45.0)
    camera.data.clip_start = 0.1 * METRES_PER_UNIT
    camera.data.clip_end = FAR * METRES_PER_UNIT
    world = bpy.data.worlds.new("Black")
    world.use_nodes = True
    world.node_tree.nodes["Background"].inputs[0].default_value = (0, 0, 0, 1)
    scene.world = world
    scene.render.film_transparent = True
    scene.render.engine = "CYCLES"
    scene.cycles.device = "CPU"
    scene.cycles.samples = 16
    scene.cycles.use_denoising = False
    scene.cycles.pixel_filter_type = "BOX"
    scene.cycles.filter_width = 1.0
    scene.view_settings.view_transform = "Standard"
    scene.view_settings.look = "None"
    scene.render.image_settings.color_mode = "RGBA"
    return scene


def blender_picture(scene, out, name):
    path = os.path.join(out, f"blender-{name}.png")
    scene.render.filepath = path
    bpy.ops.render.render(write_still=True)
    picture = read_png(path)
    return picture[:, :, :3], picture[:, :, 3]


def agreement(blender, vexlan, alpha, boxes):
    counted = (alpha >= 0.999) & ~boxes
    difference = numpy.abs(blender - vexlan)
    close = numpy.all(difference <= numpy.maximum(0.10 * vexlan, 3.0 / 255), axis=2)
    return close, counted


def save_verdict(path, close, counted, vexlan):
    """Vexlan's picture, dimmed where the pixel agrees, red where it does not, black where it was
    not counted."""
    height, width = close.shape
    picture = numpy.zeros((height, width, 4), dtype=numpy.float32)
    picture[:, :, 3] = 1
    picture[:, :, :3] = numpy.where(close[:, :, None], 0.5 * vexlan, (1.0, 0.0, 0.0))
    picture[~counted] = (0, 0, 0, 1)
    image = bpy.data.images.new("verdict", width, height)
    image.colorspace_settings.name = "Non-Color"
    image.pixels.foreach_set(picture[::-1].ravel())
    image.filepath_raw = path
    image.file_format = "PNG"
    image.save()
    bpy.data.images.remove(image)


def main():
    map_path, cli, out, width, height = arguments()
    glb = os.path.join(out, "lit.glb")
    run([cli, "export-gltf", map_path, glb, "--lighting"])
    vexlan = {name: vexlan_picture(cli, map_path, out, name, eye, target, width, height)
              for name, eye, target in CAMERAS}
    scene = set_up_scene(glb)
    atlas = lighting.load_atlas(glb)
    results = []
    for way in ("vertex colours", "lightmaps"):
        for material in bpy.data.materials:
            lighting.glow(material, atlas, use_lightmaps=way == "lightmaps")
        for name, eye, target in CAMERAS:
            place_camera(scene, eye, target, width, height)
            tag = f"{name}-{way.replace(' ', '-')}"
            picture, alpha = blender_picture(scene, out, tag)
            shown, boxes = vexlan[name]
            close, counted = agreement(picture, shown, alpha, boxes)
            save_verdict(os.path.join(out, f"verdict-{tag}.png"), close, counted, shown)
            share = numpy.count_nonzero(close & counted) / max(1, numpy.count_nonzero(counted))
            results.append(f"{way:15} {name:13} {100 * share:5.1f} % of {numpy.count_nonzero(counted)}"
                           f" pixels within 10 % of Vexlan's Lit")
    print("\n".join(results))
    print(f"pictures in {out}")


main()
