"""The level's own light in Blender's materials, as Vexlan's Lit mode shows it: every material
glows with its base colour times its light, and no lamp or sky of Blender's lights it."""
import os
import tempfile

import bpy

from . import glb

LIGHTMAP_UV = 1  # the export's TEXCOORD_1: where a material samples the lightmap atlas


def load_atlas(gltf_path):
    """The export's lightmap atlas as an image packed into the .blend; None when the file has none
    (exported without its lighting)."""
    document = glb.GltfFile(gltf_path)
    image = document.lightmap_image()
    if image is None:
        return None
    name = os.path.splitext(os.path.basename(gltf_path))[0] + " lightmaps"
    handle, path = tempfile.mkstemp(suffix=".png")
    try:
        with os.fdopen(handle, "wb") as stream:
            stream.write(document.image_bytes(image))
        atlas = bpy.data.images.load(path)
        atlas.pack()
        atlas.colorspace_settings.name = "Non-Color"  # multiplied as stored, see glow
    finally:
        os.remove(path)
    atlas.name = name
    return atlas


# The sRGB curves between stored (display) values and linear light, as x <= limit ? x * slope :
# (x * scale + shift) ^ power * factor + offset.
TO_LINEAR = ("Vexlan linear from stored", 0.04045, 1 / 12.92, 1 / 1.055, 0.055 / 1.055, 2.4, 1.0, 0.0)
TO_STORED = ("Vexlan stored from linear", 0.0031308, 12.92, 1.0, 0.0, 1 / 2.4, 1.055, -0.055)


def _curve_group(curve):
    """A node group that takes a colour through one of the curves, channel by channel."""
    name, limit, slope, scale, shift, power, factor, offset = curve
    group = bpy.data.node_groups.get(name)
    if group is not None:
        return group
    group = bpy.data.node_groups.new(name, "ShaderNodeTree")
    if hasattr(group, "interface"):  # Blender 4
        group.interface.new_socket("Color", in_out="INPUT", socket_type="NodeSocketColor")
        group.interface.new_socket("Color", in_out="OUTPUT", socket_type="NodeSocketColor")
    else:
        group.inputs.new("NodeSocketColor", "Color")
        group.outputs.new("NodeSocketColor", "Color")
    nodes, links = group.nodes, group.links
    given = nodes.new("NodeGroupInput")
    result = nodes.new("NodeGroupOutput")
    split = nodes.new("ShaderNodeSeparateColor")
    join = nodes.new("ShaderNodeCombineColor")
    links.new(given.outputs["Color"], split.inputs["Color"])

    def math(operation, *inputs):
        node = nodes.new("ShaderNodeMath")
        node.operation = operation
        for i, value in enumerate(inputs):
            if isinstance(value, float):
                node.inputs[i].default_value = value
            else:
                links.new(value, node.inputs[i])
        return node.outputs["Value"]

    for channel in ("Red", "Green", "Blue"):
        x = math("MAXIMUM", split.outputs[channel], 0.0)
        low = math("MULTIPLY", x, float(slope))
        high = math("MULTIPLY_ADD", math("POWER", math("MULTIPLY_ADD", x, float(scale), float(shift)),
                                         float(power)), float(factor), float(offset))
        above = math("GREATER_THAN", x, float(limit))
        links.new(math("MULTIPLY_ADD", math("SUBTRACT", high, low), above, low),
                  join.inputs[channel])
    links.new(join.outputs["Color"], result.inputs["Color"])
    return group


def _through(tree, curve, socket, name):
    node = tree.nodes.new("ShaderNodeGroup")
    node.name = name
    node.node_tree = _curve_group(curve)
    tree.links.new(socket, node.inputs["Color"])
    return node.outputs["Color"]


def _base_texture(tree, principled):
    """The socket of the base map alone (the importer's image node labelled BASE COLOR), or of what
    reaches the base colour when there is no such node."""
    for node in tree.nodes:
        if node.type == "TEX_IMAGE" and node.label == "BASE COLOR":
            return node.outputs["Color"]
    base = principled.inputs["Base Color"]
    return base.links[0].from_socket if base.is_linked else None


def _second_uv_map(material):
    """The name Blender gave TEXCOORD_1 on the meshes that use the material."""
    for obj in bpy.data.objects:
        if obj.type != "MESH" or material.name not in obj.data.materials:
            continue
        layers = obj.data.uv_layers
        if len(layers) > LIGHTMAP_UV:
            return layers[LIGHTMAP_UV].name
    return None


def glow(material, atlas, use_lightmaps=True):
    """Makes `material` an emission of its base colour times its light: the lightmap `atlas` at the
    second UV map where the material names it (`lightmapTexture` among its custom properties) and
    `use_lightmaps`, else the vertex colours that the glTF importer multiplied into the base
    colour. The Principled BSDF the importer made stays in the tree, unconnected."""
    if not material.use_nodes:
        return
    tree = material.node_tree
    principled = next((n for n in tree.nodes if n.type == "BSDF_PRINCIPLED"), None)
    output = next((n for n in tree.nodes if n.type == "OUTPUT_MATERIAL"), None)
    if principled is None or output is None:
        return
    for name in ("Vexlan light", "Vexlan lightmap", "Vexlan lightmap UV", "Vexlan emission",
                 "Vexlan cut", "Vexlan clear", "Vexlan stored", "Vexlan linear"):
        if name in tree.nodes:
            tree.nodes.remove(tree.nodes[name])
    links = tree.links
    base = principled.inputs["Base Color"]
    colour = base.links[0].from_socket if base.is_linked else None
    uv_map = _second_uv_map(material)
    if use_lightmaps and atlas is not None and "lightmapTexture" in material and uv_map:
        lightmap = tree.nodes.new("ShaderNodeTexImage")
        lightmap.name = "Vexlan lightmap"
        lightmap.image = atlas
        lightmap.interpolation = "Linear"
        lightmap.extension = "EXTEND"
        coordinates = tree.nodes.new("ShaderNodeUVMap")
        coordinates.name = "Vexlan lightmap UV"
        coordinates.uv_map = uv_map
        links.new(coordinates.outputs["UV"], lightmap.inputs["Vector"])
        # The game multiplies the stored values of base map and lightmap, not their light: the
        # base map is taken back to what it stores, the atlas read as it stores (Non-Color), and
        # the product turned into light.
        multiply = tree.nodes.new("ShaderNodeMixRGB")
        multiply.name = "Vexlan light"
        multiply.blend_type = "MULTIPLY"
        multiply.inputs["Fac"].default_value = 1.0
        texture = _base_texture(tree, principled)
        if texture is not None:
            links.new(_through(tree, TO_STORED, texture, "Vexlan stored"), multiply.inputs["Color1"])
        else:
            multiply.inputs["Color1"].default_value = base.default_value
        links.new(lightmap.outputs["Color"], multiply.inputs["Color2"])
        colour = _through(tree, TO_LINEAR, multiply.outputs["Color"], "Vexlan linear")
    emission = tree.nodes.new("ShaderNodeEmission")
    emission.name = "Vexlan emission"
    emission.inputs["Strength"].default_value = 1.0
    if colour is not None:
        links.new(colour, emission.inputs["Color"])
    else:
        emission.inputs["Color"].default_value = base.default_value
    surface = emission.outputs["Emission"]
    alpha = principled.inputs["Alpha"]
    if alpha.is_linked:
        # Cut or blended as the importer made the material: clear where its alpha says so.
        clear = tree.nodes.new("ShaderNodeBsdfTransparent")
        clear.name = "Vexlan clear"
        cut = tree.nodes.new("ShaderNodeMixShader")
        cut.name = "Vexlan cut"
        links.new(alpha.links[0].from_socket, cut.inputs["Fac"])
        links.new(clear.outputs["BSDF"], cut.inputs[1])
        links.new(surface, cut.inputs[2])
        surface = cut.outputs["Shader"]
    links.new(surface, output.inputs["Surface"])
