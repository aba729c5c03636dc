"""Edits a level exported by Vexlan as a person would in Blender, and exports it again:
    blender -b --factory-startup -P tools/blender/edit_gltf.py -- IN.glb OUT.glb [EDIT ...]
Edits, in map coordinates (world units, z up) and done in the order given:
    --move NAME DX,DY,DZ            moves the object called NAME
    --turn NAME DEGREES             turns it about the map's z axis
    --duplicate NAME DX,DY,DZ       copies it (Shift+D keeps its custom properties), moved by D
    --raise X,Y RADIUS HEIGHT       raises the level's ground around (X, Y), most at the middle
    --delete NAME                   deletes it
OUT is written as Blender's File > Export > glTF 2.0 writes it with Include > Custom Properties
on, which the import into Vexlan needs (it finds the objects by those properties). This is how
the README's round trip and vexlan's Blender tests change a level; addon_round_trip.py makes the
same edits through the add-on."""
import math
import sys

import os

import bpy
from mathutils import Matrix, Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from vexlan_halo_map import gltf_import  # noqa: E402


def triple(text):
    return [float(v) for v in text.split(",")]


def metres_per_unit():
    for obj in bpy.data.objects:
        if "metres_per_world_unit" in obj.keys():
            return float(obj["metres_per_world_unit"])
    sys.exit("the file has no metres_per_world_unit: not a Vexlan export")


def find(name):
    obj = bpy.data.objects.get(name)
    if obj is None:
        sys.exit(f"no object called {name!r}")
    return obj


def move(obj, delta, scale):
    world = obj.matrix_world.copy()
    world.translation = world.translation + Vector(delta) * scale
    obj.matrix_world = world


def turn(obj, degrees):
    world = obj.matrix_world.copy()
    place = world.translation.copy()
    turned = Matrix.Rotation(math.radians(degrees), 4, "Z") @ Matrix.Translation(-place) @ world
    obj.matrix_world = Matrix.Translation(place) @ turned


def duplicate(obj, delta, scale):
    copy = obj.copy()  # shares the mesh, keeps the custom properties, as Shift+D does
    for collection in obj.users_collection:
        collection.objects.link(copy)
    copy.parent = obj.parent
    copy.matrix_world = obj.matrix_world.copy()
    move(copy, delta, scale)
    return copy


def ground():
    """The level's BSP objects: those whose properties name a tag but no object class."""
    return [o for o in bpy.data.objects
            if o.type == "MESH" and "tag_id" in o.keys() and "class" not in o.keys()]


def raise_ground(centre, radius, height, scale):
    moved = 0
    for obj in ground():
        world = obj.matrix_world
        back = world.inverted()
        for vertex in obj.data.vertices:
            at = world @ vertex.co
            distance = math.hypot(at.x / scale - centre[0], at.y / scale - centre[1])
            if distance >= radius:
                continue
            lift = height * 0.5 * (1 + math.cos(math.pi * distance / radius))
            vertex.co = back @ (at + Vector((0, 0, lift * scale)))
            moved += 1
    print(f"raised {moved} vertices")


def apply_edits(edits, scale):
    """Makes the edits of the command line (see above) in the scene, in the order given."""
    i = 0
    while i < len(edits):
        what = edits[i]
        if what == "--move":
            move(find(edits[i + 1]), triple(edits[i + 2]), scale)
            i += 3
        elif what == "--turn":
            turn(find(edits[i + 1]), float(edits[i + 2]))
            i += 3
        elif what == "--duplicate":
            print("copied as", duplicate(find(edits[i + 1]), triple(edits[i + 2]), scale).name)
            i += 3
        elif what == "--raise":
            raise_ground(triple(edits[i + 1]), float(edits[i + 2]), float(edits[i + 3]), scale)
            i += 4
        elif what == "--delete":
            bpy.data.objects.remove(find(edits[i + 1]), do_unlink=True)
            i += 2
        else:
            sys.exit(f"unknown edit {what}")


def main():
    args = sys.argv[sys.argv.index("--") + 1:]
    source, out, edits = args[0], args[1], args[2:]
    bpy.ops.wm.read_factory_settings(use_empty=True)
    with gltf_import.numpy_bool_for_gltf():
        bpy.ops.import_scene.gltf(filepath=source)
    apply_edits(edits, metres_per_unit())
    bpy.ops.export_scene.gltf(filepath=out, export_format="GLB", export_extras=True)


if __name__ == "__main__":
    main()
