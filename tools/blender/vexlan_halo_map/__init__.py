"""Vexlan's Blender add-on: a Halo map's level in Blender, lit as Vexlan's Lit mode shows it, and
the edits made there brought back into the map.

File > Import > Halo Map (.map) exports the level through vexlan-cli and imports it; the scene
remembers its map. File > Export > Back to Halo Map writes the scene as glTF, shows what vexlan-cli's
import would change, and, once confirmed, changes and saves the map (backed up first, as Vexlan
backs maps up)."""

bl_info = {
    "name": "Vexlan: Halo Map",
    "author": "Vexlan",
    "version": (2, 5, 0),
    "blender": (3, 4, 0),
    "location": "File > Import > Halo Map (.map), File > Export > Back to Halo Map",
    "description": "Imports a Halo map's level through vexlan-cli, lit as Vexlan shows it, and "
                   "brings moved, copied and deleted objects and reshaped ground back into the map",
    "category": "Import-Export",
}

if "bpy" in locals():  # reloaded by Blender: take the modules' new code too
    import importlib
    for module in ("cli", "glb", "gltf_import", "lighting", "level", "back"):
        if module in locals():
            importlib.reload(locals()[module])

import os
import textwrap

import bpy
from bpy.props import BoolProperty, StringProperty
from bpy_extras.io_utils import ImportHelper

from . import back, cli, level


class VexlanPreferences(bpy.types.AddonPreferences):
    bl_idname = __name__

    vexlan_cli: StringProperty(
        name="vexlan-cli", subtype="FILE_PATH", default="",
        description="The vexlan-cli program to run; empty: the one on PATH, or the installed one")

    def draw(self, context):
        self.layout.prop(self, "vexlan_cli")


def _cli(context):
    addon = context.preferences.addons.get(__name__)
    return cli.find(addon.preferences.vexlan_cli if addon and addon.preferences else "")


class ImportHaloMap(bpy.types.Operator, ImportHelper):
    """Import a Halo map's level: its BSPs, placed objects and textures, lit as in the game"""
    bl_idname = "import_scene.halo_map"
    bl_label = "Import Halo Map"
    bl_options = {"REGISTER", "UNDO"}

    filename_ext = ".map"
    filter_glob: StringProperty(default="*.map", options={"HIDDEN"})
    lighting: BoolProperty(name="Lighting", default=True,
                           description="The level's lightmaps, as Vexlan's Lit mode shows them")
    objects: BoolProperty(name="Objects", default=True,
                          description="The scenario's placed objects with their models")
    bitmaps: StringProperty(name="bitmaps.map", subtype="FILE_PATH", default="",
                            description="Where the map's textures are; empty: beside the map")

    def execute(self, context):
        try:
            said = level.import_map(context, self.filepath, _cli(context), self.bitmaps,
                                    self.lighting, self.objects)
        except (cli.CliError, ValueError, OSError) as error:
            self.report({"ERROR"}, str(error))
            return {"CANCELLED"}
        self.report({"INFO"}, said.splitlines()[-1] if said else "Imported")
        return {"FINISHED"}


# The way back that waits for the user's answer in the dialog, by scene.
_pending = {}


class ExportBackToHaloMap(bpy.types.Operator):
    """Bring this scene's edits back into the Halo map it was imported from: see what would
    change, then change and save the map"""
    bl_idname = "export_scene.halo_map_back"
    bl_label = "Back to Halo Map"
    bl_options = {"REGISTER"}

    delete_missing: BoolProperty(
        name="Delete the placements that are missing from the scene", default=False,
        description="Placements of the map that the scene no longer holds are deleted; otherwise "
                    "they are kept")

    @classmethod
    def poll(cls, context):
        return bool(context.scene.get(level.MAP_KEY))

    def _begin(self, context):
        _finish(context.scene)
        way = back.Return(context.scene, _cli(context))
        _pending[context.scene.name] = way
        return way

    def invoke(self, context, event):
        try:
            way = self._begin(context)
        except (cli.CliError, ValueError, OSError) as error:
            self.report({"ERROR"}, str(error))
            return {"CANCELLED"}
        return context.window_manager.invoke_props_dialog(self, width=720)

    def draw(self, context):
        way = _pending.get(context.scene.name)
        if way is None:
            return
        layout = self.layout
        layout.label(text=f"{os.path.basename(way.map)}: {way.plan['summary']}")
        box = layout.box()
        rows = [row for line in back.describe(way.plan, self.delete_missing)
                for row in textwrap.wrap(line, 110, subsequent_indent="    ")]
        for row in rows[:30]:
            box.label(text=row)
        if len(rows) > 30:
            box.label(text=f"... and {len(rows) - 30} more lines")
        if way.plan["missing"]:
            layout.prop(self, "delete_missing")
        layout.label(text="OK changes and saves the map (backed up first).")

    def execute(self, context):
        scene = context.scene
        try:
            way = _pending.get(scene.name) or self._begin(context)
            if not way.changes_something(self.delete_missing):
                self.report({"INFO"}, f"Nothing to bring back: {way.plan['summary']}")
                return {"FINISHED"}
            done = way.apply(self.delete_missing)
        except (cli.CliError, ValueError, OSError) as error:
            self.report({"ERROR"}, str(error))
            return {"CANCELLED"}
        finally:
            _finish(scene)
        self.report({"INFO"}, f"Saved {os.path.basename(scene[level.MAP_KEY])}: {done['summary']}")
        return {"FINISHED"}

    def cancel(self, context):
        _finish(context.scene)


def _finish(scene):
    way = _pending.pop(scene.name, None)
    if way is not None:
        way.close()


def _import_entry(self, context):
    self.layout.operator(ImportHaloMap.bl_idname, text="Halo Map (.map)")


def _export_entry(self, context):
    self.layout.operator(ExportBackToHaloMap.bl_idname, text="Back to Halo Map")


CLASSES = (VexlanPreferences, ImportHaloMap, ExportBackToHaloMap)


def register():
    for c in CLASSES:
        bpy.utils.register_class(c)
    bpy.types.TOPBAR_MT_file_import.append(_import_entry)
    bpy.types.TOPBAR_MT_file_export.append(_export_entry)


def unregister():
    bpy.types.TOPBAR_MT_file_export.remove(_export_entry)
    bpy.types.TOPBAR_MT_file_import.remove(_import_entry)
    for c in reversed(CLASSES):
        bpy.utils.unregister_class(c)
    for scene_name in list(_pending):
        _pending.pop(scene_name).close()
