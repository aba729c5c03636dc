"""The scene's edits brought back into its map: the scene written as glTF with what Vexlan's
import needs, vexlan-cli's dry run shown, and the import applied (with Vexlan's backup rule) once
the user agrees."""
import math
import os
import shutil
import tempfile

import bpy

from . import cli, level


def _write_gltf(path):
    # Custom properties carry the tag ids, classes and indices the import knows objects by, and the
    # map the level came from; images are not needed to bring anything back.
    result = bpy.ops.export_scene.gltf(filepath=path, export_format="GLB", export_extras=True,
                                       export_image_format="NONE", use_selection=False)
    if "FINISHED" not in result:
        raise cli.CliError("Blender's glTF exporter could not write the scene")


class Return:
    """One way back: the file written and what the import says it would change."""

    def __init__(self, scene, cli_path):
        map_path = scene.get(level.MAP_KEY)
        if not map_path:
            raise cli.CliError("this scene was not imported from a Halo map (File > Import > Halo "
                               "Map first)")
        self.scene = scene
        self.map = map_path
        self.cli = cli_path
        self.folder = tempfile.mkdtemp(prefix="vexlan-")
        self.file = os.path.join(self.folder, os.path.splitext(os.path.basename(map_path))[0] +
                                 "-edited.glb")
        try:
            _write_gltf(self.file)
            self.plan = self._import("--dry-run")
        except Exception:
            self.close()
            raise

    def _import(self, *options):
        return cli.run_json(self.cli, "import-gltf", self.map, self.file,
                            *level.bitmaps_arguments(self.scene), *options)

    def changes_something(self, delete_missing):
        plan = self.plan
        return bool(plan["moved"] or plan["added"] or plan["vertex_sets"] or
                    (delete_missing and plan["missing"]))

    def apply(self, delete_missing):
        """Applies the import to the map (saved, backed up first); the scene's objects then take the
        indices the map gave them."""
        done = self._import(*(["--delete-missing"] if delete_missing else []))
        renumber(self.scene, done)
        return done

    def close(self):
        shutil.rmtree(self.folder, ignore_errors=True)


def _degrees(radians):
    """An angle as the Placements pane shows it: degrees within -180 to 180."""
    return (math.degrees(radians) + 180.0) % 360.0 - 180.0


def describe(plan, delete_missing):
    """The dry run as lines for the dialog: one line per change, skipped part and note."""
    lines = []
    for move in plan["moved"]:
        lines.append(f"{move['node']}: to ({move['x']:.3f}, {move['y']:.3f}, {move['z']:.3f}), "
                     f"turned ({_degrees(move['yaw']):.2f}, {_degrees(move['pitch']):.2f}, "
                     f"{_degrees(move['roll']):.2f}) degrees")
    for added in plan["added"]:
        lines.append(f"{added['node']}: new {added['class']} {added['index']}, a copy of "
                     f"{added['class']} {added['copy_of']}")
    for missing in plan["missing"]:
        lines.append(f"{missing['class']} {missing['index']} is not in the scene: "
                     f"{'deleted' if delete_missing else 'kept'}")
    for vertices in plan["vertex_sets"]:
        lines.append(f"BSP {vertices['bsp']} submesh {vertices['submesh']}: "
                     f"{vertices['vertices']} vertices moved")
    lines += ["Skipped " + text for text in plan["skipped"]]
    lines += ["Note: " + text for text in plan["notes"]]
    return lines


def _type_name(obj):
    path = obj.get("tag_path", "")
    return path.rsplit("\\", 1)[-1] if path else ""


def renumber(scene, done):
    """After an import that added or deleted placements: each object of the scene takes the index
    its placement now has in the map (and the name the export gives it), so that the next way back
    finds them again rather than adding the copies twice."""
    deleted = {}
    for missing in done["missing"]:
        if missing.get("deleted"):
            deleted.setdefault(missing["class"], []).append(missing["index"])
    added = {(a["class"], a["node"]): a["index"] for a in done["added"]}
    if not deleted and not added:
        return
    changes = []
    for obj in scene.objects:
        label, index = obj.get("class"), obj.get("index")
        if label is None or index is None:
            continue
        new = added.get((label, obj.name))
        if new is None:
            new = int(index) - sum(1 for gone in deleted.get(label, []) if gone < int(index))
        if new != index or (label, obj.name) in added:
            changes.append((obj, new))
    for obj, _ in changes:  # out of one another's way first
        obj.name = "vexlan renumbering " + obj.name
    for obj, new in changes:
        obj["index"] = new
        name = _type_name(obj)
        obj.name = f"{obj['class']} {new}" + (f" {name}" if name else "")
